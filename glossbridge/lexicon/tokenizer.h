// Splits English text into the tokens the translator works on. Tokens are views into the
// text and cover it completely: concatenating their texts gives the input back.
#pragma once

#include <string_view>
#include <vector>

namespace glossbridge::lexicon {

enum class TokenKind {
  word,         // letters, with inner apostrophes and hyphens: "don't", "well-known"
  number,       // digits with inner separators: "3.14", "1,000", "10:30"
  verbatim,     // URLs, e-mail addresses, paths, code, `quoted code`, "3D": kept unchanged
  space,        // a run of white space
  punctuation,  // one punctuation mark, or "..." and "--"
  hanzi,        // CJK text already in the input
  symbol,       // emoji and other symbols
};

struct Token {
  TokenKind kind;
  std::string_view text;
};

std::vector<Token> tokenize(std::string_view text);

}  // namespace glossbridge::lexicon
