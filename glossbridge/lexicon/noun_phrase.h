#pragma once

#include "glossbridge/lexicon/sentence_unit.h"

namespace glossbridge::lexicon {

// Renders a noun phrase: determiners and numbers with their measure word, adjectives with 的
// where Chinese wants it, possessives, 们 for the plural of people one points to.
struct NounPhrase {
  Units modifiers;  // possessive, determiner, number
  Units adjectives;
  Units nouns;
  Units before;  // "of" phrases and places: rendered before the noun with 的
  bool beforeTakesDe = true;
  bool indefinite = false;
  bool definite = false;

  bool empty() const { return nouns.empty() && modifiers.empty() && adjectives.empty(); }

  Units render(bool objectPosition) const;
};

}  // namespace glossbridge::lexicon
