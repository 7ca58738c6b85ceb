#include <algorithm>

#include "glossbridge/lexicon/clause_renderer.h"
#include "glossbridge/lexicon/sentence_unit.h"
#include "glossbridge/lexicon/tagging.h"

namespace glossbridge::lexicon {

std::vector<Unit> transferSentence(std::vector<Unit> units, bool question) {
  chooseTags(units, question);
  // "…, please." at the end: Chinese asks first (请…)
  bool pleaseFirst = false;
  if (units.size() >= 3 && units.back().tag == Tag::punctuation) {
    const std::size_t last = units.size() - 2;
    if (units[last].lemma == "please" && units[last - 1].tag == Tag::punctuation) {
      units.erase(units.begin() + std::ptrdiff_t(last - 1),
                  units.begin() + std::ptrdiff_t(last + 1));
      pleaseFirst = true;
    }
  }
  Units out;
  // Punctuation splits the sentence into clauses; conjunctions split them further. Each
  // clause is reordered on its own; a clause of time or condition moves before the clause
  // it belongs to (你离开时，请关灯).
  std::size_t start = 0;
  for (std::size_t i = 0; i <= units.size(); ++i) {
    if (i < units.size() && units[i].tag != Tag::punctuation)
      continue;
    const bool last =
        std::none_of(units.begin() + std::ptrdiff_t(std::min(i, units.size())), units.end(),
                     [](const Unit& u) { return u.tag != Tag::punctuation; });
    Units clause(units.begin() + std::ptrdiff_t(start), units.begin() + std::ptrdiff_t(i));
    Units segment;  // this stretch between punctuation, in Chinese order
    std::size_t used = 0;
    while (used < clause.size()) {
      Units rest(clause.begin() + std::ptrdiff_t(used), clause.end());
      const std::string opener = rest.front().tag == Tag::conjunction ? rest.front().lemma : "";
      ClauseRenderer renderer(rest, question && last);
      Units rendered = renderer.render();
      used += std::max<std::size_t>(renderer.consumed(), 1);
      if (!rendered.empty())
        rendered.front().gapBefore = rest.front().gapBefore;
      const bool subordinate =
          !segment.empty() && (opener == "when" || opener == "if" || opener == "before" ||
                               opener == "after" || opener == "while" || opener == "until");
      if (subordinate) {
        // drop the English conjunction (first unit) and put the clause first
        Units moved;
        const bool suffix = opener == "when" || opener == "before" || opener == "after" ||
                            opener == "while" || opener == "until";
        for (std::size_t k = 0; k < rendered.size(); ++k)
          if (k > 0 || !suffix)
            moved.push_back(rendered[k]);
        if (opener == "when" || opener == "while")
          moved.push_back(particle("时"));
        else if (opener == "before" || opener == "until")
          moved.push_back(particle("之前"));
        else if (opener == "after")
          moved.push_back(particle("之后"));
        if (opener == "if")
          moved.push_back(particle("，"));
        if (!moved.empty())
          moved.front().gapBefore = segment.front().gapBefore;
        append(moved, std::move(segment));
        segment = std::move(moved);
        continue;
      }
      if (!segment.empty() && opener == "and" && rendered.size() > 1) {
        // "and" before a verb joins two actions (并); before a new subject, a comma does
        rendered.front().chinese = (rest.size() > 1 && rest[1].tag == Tag::verb) ? "并" : "，";
      }
      if (!segment.empty() && (opener == "because" || opener == "but"))
        segment.push_back(particle("，"));
      if (segment.empty() && start > 0 && (opener == "and") && !rendered.empty())
        rendered.erase(rendered.begin());  // ", and the results…": the comma is enough
      append(segment, std::move(rendered));
    }
    // "Do you know where the station is?": 吗 closes the whole question
    const auto ma = std::find_if(segment.begin(), segment.end(), [](const Unit& u) {
      return u.tag == Tag::fixed && u.chinese == "吗";
    });
    if (ma != segment.end() && ma + 1 != segment.end()) {
      const Unit moved = *ma;
      segment.erase(ma);
      segment.push_back(moved);
    }
    append(out, std::move(segment));
    if (i < units.size())
      out.push_back(units[i]);
    start = i + 1;
  }
  if (pleaseFirst && !out.empty()) {
    Unit please = particle("请");
    please.gapBefore = out.front().gapBefore;
    out.insert(out.begin(), please);
  }
  return out;
}

}  // namespace glossbridge::lexicon
