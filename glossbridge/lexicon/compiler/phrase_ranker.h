// Inverts the dictionary into the English to Chinese phrase table and ranks the Chinese
// renderings of every English phrase.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "glossbridge/lexicon/compiler/dictionary_sources.h"
#include "glossbridge/lexicon/compiler/phrase_table.h"

namespace glossbridge::lexicon {

// A rendering fixed by hand for a phrase that inverted glosses serve badly (grammar words,
// greetings); it outranks every dictionary rendering of the same phrase.
struct CorePhrase {
  std::string phrase;  // key form
  std::string rendering;
  bool isVerb = false;
};

// Parses the core phrase list: "english<TAB>chinese[<TAB>verb]" per line, "#" comments.
// Throws std::runtime_error naming the line when a line is malformed.
std::vector<CorePhrase> parseCorePhrases(std::string_view text);

// A rendering ranks higher the earlier its sense stands in its entry (the dictionary lists
// the common sense first), the earlier the gloss stands within the sense, and the more
// frequent the Chinese word is; notes that narrow a sense or mark it literary, regional or
// archaic push it down.
PhraseTable buildPhraseTable(const std::vector<DictionaryEntry>& entries,
                             const std::unordered_map<std::string, std::uint64_t>& frequencies,
                             const std::vector<CorePhrase>& corePhrases);

}  // namespace glossbridge::lexicon
