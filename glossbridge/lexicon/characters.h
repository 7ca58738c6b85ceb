// How the tokenizer sees a code point: the Unicode ranges that matter for English text that
// may carry names, symbols, code and Chinese of its own.
#pragma once

#include <string>
#include <string_view>

namespace glossbridge::lexicon {

enum class CharacterClass {
  space,        // the white-space-and-newline set: Unicode space separators, U+0009..U+000D,
                // U+0085, U+2028, U+2029
  letter,       // letters of alphabetic scripts and combining marks
  digit,        // ASCII digits
  hanzi,        // CJK ideographs, kana, CJK and full-width punctuation and forms
  punctuation,  // ASCII and general punctuation
  symbol,       // everything else: emoji, arrows, mathematical and other symbols
};

CharacterClass classify(char32_t codePoint);

bool isLineBreak(char32_t codePoint);

// Lower case with the accents of Latin letters removed ("Café" -> "cafe"), so that words
// reach the pack's keys, which are plain ASCII. Letters it does not know stay as they are.
void appendFolded(std::string& out, char32_t codePoint);

bool isUpperCase(char32_t codePoint);

}  // namespace glossbridge::lexicon
