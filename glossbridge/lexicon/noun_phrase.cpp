#include "glossbridge/lexicon/noun_phrase.h"

#include <algorithm>

namespace glossbridge::lexicon {

Units NounPhrase::render(bool objectPosition) const {
  Units out;
  const Unit* head = nouns.empty() ? nullptr : &nouns.back();
  const std::string measure = head && !head->measure.empty() ? std::string(head->measure) : "个";
  bool counted = false;
  bool numbered = false;
  for (const Unit& modifier : modifiers) {
    Unit copy = modifier;
    if (modifier.tag == Tag::possessive && !modifier.senses.empty() && head && head->traits.kin &&
        copy.chinese.ends_with("的") && copy.chinese.size() > 3)
      copy.chinese.resize(copy.chinese.size() - 3);
    out.push_back(copy);
    const bool demonstrative =
        has(modifier, "this") || has(modifier, "that") || has(modifier, "which") ||
        has(modifier, "each") || has(modifier, "every") || has(modifier, "another") ||
        has(modifier, "several") || has(modifier, "a few") || has(modifier, "next");
    numbered |= modifier.tag == Tag::numeral;
    if ((modifier.tag == Tag::numeral || demonstrative) && head && !head->traits.container &&
        head->tag != Tag::time && head->tag != Tag::pronoun && head->lemma != "day" &&
        head->lemma != "minute" && head->lemma != "year" && head->lemma != "week" &&
        !(modifier.tag == Tag::numeral && modifier.chinese.empty() && modifier.latin.empty())) {
      out.push_back(particle(measure));
      counted = true;
    }
    counted |= has(modifier, "these") || has(modifier, "those") || has(modifier, "some") ||
               has(modifier, "many") || has(modifier, "all");
  }
  if (indefinite && objectPosition && head && modifiers.empty() && !head->traits.container &&
      head->form != Form::plural && head->tag == Tag::noun) {
    out.push_back(particle("一"));
    out.push_back(particle(measure));
    counted = true;
  }
  append(out, before);
  if (!before.empty() && beforeTakesDe)
    out.push_back(particle("的"));
  for (std::size_t i = 0; i < adjectives.size(); ++i) {
    out.push_back(adjectives[i]);
    const std::string& text = adjectives[i].chinese;
    // One-character adjectives join the noun (新车); longer ones take 的 (重要的问题).
    const bool joins = adjectives[i].tag != Tag::adjective || text.size() <= 3 ||
                       text.starts_with("最") || text.ends_with("的") ||
                       i + 1 < adjectives.size() || adjectives[i].form == Form::superlative;
    if (!joins && head)
      out.push_back(particle("的"));
    else if (adjectives[i].form == Form::superlative && head)
      out.push_back(particle("的"));
  }
  for (const Unit& noun : nouns)
    out.push_back(noun);
  const bool pointed =
      definite || std::any_of(modifiers.begin(), modifiers.end(),
                              [](const Unit& m) { return m.tag == Tag::possessive; });
  if (head && head->traits.person && head->form == Form::plural && !counted && !numbered && pointed)
    out.push_back(particle("们"));
  return out;
}

}  // namespace glossbridge::lexicon
