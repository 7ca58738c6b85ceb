// Word-by-word English to Simplified Chinese translation over a language pack: the longest
// phrase the pack knows wins, articles are dropped, and everything the pack cannot translate
// (names, numbers, links, code, unknown words) is kept as written.
#pragma once

#include <string>
#include <string_view>

#include "glossbridge/lexicon/core_lexicon.h"
#include "glossbridge/lexicon/pack.h"

namespace glossbridge::lexicon {

class Translator {
 public:
  // The pack must outlive the translator. Reads the built-in core lexicon (about a
  // millisecond), so one translator serves a whole run.
  explicit Translator(const Pack& pack) : pack_(pack), lexicon_(builtInLexiconText()) {}

  // Translates UTF-8 text. White space at both ends is kept exactly; inside, line breaks are
  // kept, and spaces only where Latin text stays on one side. The result is valid UTF-8
  // (malformed input bytes become U+FFFD) and is never empty for text that is not blank.
  std::string translate(std::string_view text) const;

 private:
  const Pack& pack_;
  CoreLexicon lexicon_;
};

}  // namespace glossbridge::lexicon
