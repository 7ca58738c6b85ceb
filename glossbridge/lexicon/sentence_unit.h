// One word or phrase of an English sentence on its way to Chinese: what the analysis found out
// about it and what the transfer makes of it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "glossbridge/lexicon/core_lexicon.h"

namespace glossbridge::lexicon {

enum class Form : unsigned char { base, past, ing, plural, comparative, superlative };

struct Unit {
  Tag tag = Tag::name;
  std::string chinese;  // the rendering for the chosen tag
  std::string latin;    // text kept as written, shown before `chinese`
  std::string word;     // lower case as written ("went")
  std::string lemma;    // base form ("go")
  Form form = Form::base;
  std::string_view measure;
  EntryTraits traits;
  // Senses the core lexicon knows for this word, in its order; empty for pack words.
  std::vector<const LexiconEntry*> senses;
  bool packVerb = false;       // a pack word whose best rendering is a verb
  std::string_view gapBefore;  // white space of the source before this unit
};

using Units = std::vector<Unit>;

inline bool has(const Unit& unit, std::string_view lemma) {
  return unit.lemma == lemma;
}

inline bool hasSense(const Unit& unit, Tag tag) {
  for (const LexiconEntry* entry : unit.senses)
    if (entry->tag == tag)
      return true;
  return false;
}

// A word Chinese needs and English does not write: 了, 的, 吗, a measure word.
inline Unit particle(std::string_view chinese) {
  Unit unit;
  unit.tag = Tag::fixed;
  unit.chinese = std::string(chinese);
  return unit;
}

// A pronoun, a name or a noun of people: the one a preposition like "for" or "with" points to.
inline bool isPerson(const Unit& unit) {
  return unit.tag == Tag::pronoun || unit.traits.person || unit.tag == Tag::name;
}

inline void append(Units& out, Units more) {
  for (Unit& unit : more)
    out.push_back(std::move(unit));
}

// Picks each unit's sense from its neighbours, then reorders the sentence into Chinese order
// and adds what Chinese marks and English does not. `question` is set when the sentence ends
// with a question mark.
std::vector<Unit> transferSentence(std::vector<Unit> units, bool question);

}  // namespace glossbridge::lexicon
