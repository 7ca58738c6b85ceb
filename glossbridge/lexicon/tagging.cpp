#include "glossbridge/lexicon/tagging.h"

#include <algorithm>

namespace glossbridge::lexicon {

namespace {

void choose(Unit& unit, const LexiconEntry& entry) {
  unit.tag = entry.tag;
  unit.chinese = std::string(entry.chinese);
  if (unit.form == Form::superlative && !unit.chinese.starts_with("最"))
    unit.chinese = "最" + unit.chinese;
  unit.measure = entry.measure;
  unit.traits = entry.traits;
}

bool chooseFirst(Unit& unit, std::initializer_list<Tag> preferred) {
  for (const Tag tag : preferred)
    for (const LexiconEntry* entry : unit.senses)
      if (entry->tag == tag) {
        choose(unit, *entry);
        return true;
      }
  return false;
}

// Part of speech from the neighbours: after a determiner a noun, after a subject a verb.
}  // namespace

void chooseTags(std::vector<Unit>& units, bool question) {
  // A sentence about computers ("the library is not thread safe") takes the technical sense
  // of a word that has one; everyday text keeps the everyday sense.
  const bool technical = std::any_of(units.begin(), units.end(), [](const Unit& u) {
    return !u.senses.empty() && u.senses.front()->traits.technical;
  });
  if (technical)
    for (Unit& unit : units)
      std::stable_partition(unit.senses.begin(), unit.senses.end(),
                            [](const LexiconEntry* e) { return e->traits.technical; });
  for (std::size_t i = 0; i < units.size(); ++i) {
    Unit& unit = units[i];
    if (unit.senses.empty())
      continue;
    const Unit* before = i > 0 ? &units[i - 1] : nullptr;
    const Unit* after = i + 1 < units.size() ? &units[i + 1] : nullptr;
    bool chosen = false;
    // "When does the train leave?" asks; "When you leave, …" joins two clauses.
    if (i == 0 && hasSense(unit, Tag::question) && hasSense(unit, Tag::conjunction))
      chosen = chooseFirst(unit, {question ? Tag::question : Tag::conjunction});
    const bool auxiliaryWord = hasSense(unit, Tag::auxiliary);
    if (auxiliaryWord && hasSense(unit, Tag::verb)) {
      // "do", "have": an auxiliary before "not", before an inverted subject or before a verb.
      const bool subjectFollows = after &&
                                  (after->tag == Tag::pronoun || hasSense(*after, Tag::pronoun) ||
                                   hasSense(*after, Tag::determiner) ||
                                   hasSense(*after, Tag::possessive) || after->tag == Tag::name) &&
                                  (i == 0 || (before && before->tag == Tag::question));
      const bool verbFollows = after && (has(*after, "not") || after->form == Form::past ||
                                         (units.size() > i + 2 && has(*after, "never")));
      if (subjectFollows || verbFollows)
        chosen = chooseFirst(unit, {Tag::auxiliary});
    }
    const Unit* afterNext = i + 2 < units.size() ? &units[i + 2] : nullptr;
    const bool adjectiveThenNoun =
        after && (hasSense(*after, Tag::adjective) || after->form == Form::past) && afterNext &&
        (hasSense(*afterNext, Tag::noun) || afterNext->tag == Tag::noun || has(*afterNext, "one"));
    const bool nounAfter =
        after &&
        (hasSense(*after, Tag::noun) || adjectiveThenNoun || after->tag == Tag::noun ||
         has(*after, "one")) &&
        (adjectiveThenNoun || !(hasSense(*after, Tag::verb) && !hasSense(*after, Tag::noun)));
    if (!chosen && nounAfter && hasSense(unit, Tag::determiner))
      chosen = chooseFirst(unit, {Tag::determiner});
    if (!chosen && nounAfter && hasSense(unit, Tag::possessive))
      chosen = chooseFirst(unit, {Tag::possessive});  // "forgets her keys"
    // "before you start", "so bad that the flight…": a clause follows
    const bool clauseAfter =
        after && afterNext &&
        (hasSense(*after, Tag::pronoun) || hasSense(*after, Tag::possessive) ||
         hasSense(*after, Tag::determiner) || after->tag == Tag::name) &&
        (hasSense(*afterNext, Tag::verb) || hasSense(*afterNext, Tag::auxiliary) ||
         hasSense(*afterNext, Tag::noun));
    if (!chosen && hasSense(unit, Tag::conjunction) && i > 0 && clauseAfter &&
        (hasSense(unit, Tag::preposition) || has(unit, "that")) &&
        !(has(unit, "that") && hasSense(*after, Tag::noun) && !hasSense(*after, Tag::pronoun)))
      chosen = chooseFirst(unit, {Tag::conjunction});
    // "more expensive", "very good": an adverb before an adjective
    if (!chosen && hasSense(unit, Tag::adverb) && after && hasSense(*after, Tag::adjective) &&
        !adjectiveThenNoun)
      chosen = chooseFirst(unit, {Tag::adverb});
    // A word standing alone ("Book", "Save") takes its usual sense.
    const bool alone =
        (!before || before->tag == Tag::punctuation) && (!after || after->tag == Tag::punctuation);
    if (!chosen && unit.senses.size() > 1 && !alone) {
      const bool afterToOrModal =
          before && (has(*before, "to") || before->tag == Tag::auxiliary || has(*before, "not") ||
                     has(*before, "please") || has(*before, "let's") || has(*before, "let"));
      const bool nounSlot =
          before && (before->tag == Tag::determiner || before->tag == Tag::possessive ||
                     before->tag == Tag::numeral || before->tag == Tag::adjective ||
                     (before->tag == Tag::preposition && !has(*before, "to")));
      if (unit.form == Form::ing || unit.form == Form::past) {
        chosen = (nounSlot && unit.form == Form::ing)
                     ? chooseFirst(unit, {Tag::noun, Tag::verb})
                     : chooseFirst(unit, {Tag::verb, Tag::adjective});
      } else if (nounSlot) {
        const bool nounFollows =
            after && hasSense(*after, Tag::noun) && !hasSense(*after, Tag::verb);
        chosen = nounFollows ? chooseFirst(unit, {Tag::adjective, Tag::noun})
                             : chooseFirst(unit, {Tag::noun, Tag::adjective});
      } else if (afterToOrModal || i == 0 || (before && before->tag == Tag::pronoun) ||
                 (before && (before->tag == Tag::noun || before->tag == Tag::name) &&
                  unit.form != Form::plural)) {
        chosen = chooseFirst(unit, {Tag::verb, Tag::auxiliary});
      } else if (before && before->tag == Tag::verb) {
        chosen = chooseFirst(unit, {Tag::noun, Tag::pronoun, Tag::adjective});
      }
    }
    if (!chosen)
      choose(unit, *unit.senses.front());
  }
  for (std::size_t i = 0; i < units.size(); ++i) {
    Unit& unit = units[i];
    const Unit* after = i + 1 < units.size() ? &units[i + 1] : nullptr;
    // "to" before a verb is the infinitive marker.
    if (has(unit, "to") && after && after->tag == Tag::verb && after->form == Form::base)
      unit.tag = Tag::conjunction, unit.chinese.clear(), unit.lemma = "to-infinitive";
    // "going to the shop" goes somewhere; "going to buy" is the future.
    if (has(unit, "going to") && !(after && after->tag == Tag::verb))
      unit.tag = Tag::verb, unit.chinese = "要去", unit.form = Form::base,
      unit.traits.motion = true;
    // Inside a sentence, "when" joins clauses.
    if (i > 0 && unit.tag == Tag::question && has(unit, "when") &&
        units[i - 1].tag != Tag::punctuation)
      unit.tag = Tag::conjunction;
  }
}

}  // namespace glossbridge::lexicon
