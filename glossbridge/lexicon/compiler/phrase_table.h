// The English to Chinese phrase table the pack is made of: inverted dictionary glosses with
// their Chinese renderings ranked best first.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace glossbridge::lexicon {

struct RankedPhrase {
  std::vector<std::string> renderings;  // best first, never empty, no duplicates
  bool isVerb = false;                  // the best rendering came from a "to ..." gloss
};

// Keyed by the English phrase in pack key form; std::map keeps keys in the byte order the
// pack's binary search relies on.
using PhraseTable = std::map<std::string, RankedPhrase>;

}  // namespace glossbridge::lexicon
