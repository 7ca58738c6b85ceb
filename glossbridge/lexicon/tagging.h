// Part of speech from the neighbours: each unit's sense is chosen among the ones the core
// lexicon offers for it.
#pragma once

#include <vector>

#include "glossbridge/lexicon/sentence_unit.h"

namespace glossbridge::lexicon {

// `question` is set when the sentence ends with a question mark.
void chooseTags(std::vector<Unit>& units, bool question);

}  // namespace glossbridge::lexicon
