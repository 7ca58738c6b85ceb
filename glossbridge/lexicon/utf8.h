// Decoding of UTF-8 one code point at a time, for the tokenizer and the pack checks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace glossbridge::lexicon {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct DecodedCodePoint {
  char32_t value = kReplacementCharacter;  // U+FFFD for a malformed sequence
  std::size_t length = 1;                  // bytes consumed, at least one
  bool wellFormed = false;
};

// Decodes the code point that starts at `offset` (which must be inside the text). Overlong
// forms, surrogates and values above U+10FFFF are malformed and consume one byte.
DecodedCodePoint decodeUtf8(std::string_view text, std::size_t offset);

bool isValidUtf8(std::string_view text);

void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace glossbridge::lexicon
