#include "glossbridge/lexicon/characters.h"

#include <array>

#include "glossbridge/lexicon/utf8.h"

namespace glossbridge::lexicon {

namespace {

struct Range {
  char32_t first;
  char32_t last;
};

constexpr bool inAny(char32_t c, const auto& ranges) {
  for (const Range& range : ranges)
    if (c >= range.first && c <= range.last)
      return true;
  return false;
}

constexpr std::array<Range, 10> kSpaces = {{{0x09, 0x0D},
                                            {0x20, 0x20},
                                            {0x85, 0x85},
                                            {0xA0, 0xA0},
                                            {0x1680, 0x1680},
                                            {0x2000, 0x200A},
                                            {0x2028, 0x2029},
                                            {0x202F, 0x202F},
                                            {0x205F, 0x205F},
                                            {0x3000, 0x3000}}};

constexpr std::array<Range, 9> kHanzi = {{{0x2E80, 0x2FDF},
                                          {0x3001, 0x303F},
                                          {0x3040, 0x31FF},
                                          {0x3400, 0x4DBF},
                                          {0x4E00, 0x9FFF},
                                          {0xF900, 0xFAFF},
                                          {0xFE30, 0xFE4F},
                                          {0xFF00, 0xFFEF},
                                          {0x20000, 0x3FFFF}}};

constexpr std::array<Range, 5> kLetters = {{{0xC0, 0xD6},
                                            {0xD8, 0xF6},
                                            {0xF8, 0x2FF},
                                            {0x300, 0x36F},  // combining marks
                                            {0x370, 0x1FFF}}};

constexpr std::array<Range, 3> kPunctuation = {{{0xA1, 0xBF}, {0x2010, 0x205E}, {0xD7, 0xD7}}};

// Base letters of U+00C0..U+00FF, '\0' where there is none.
using std::string_view_literals::operator""sv;
constexpr std::string_view kLatin1Bases =
    "aaaaaaaceeeeiiii"      // C0..CF
    "dnooooo\0ouuuuyts"     // D0..DF
    "aaaaaaaceeeeiiii"      // E0..EF
    "dnooooo\0ouuuuyty"sv;  // F0..FF
static_assert(kLatin1Bases.size() == 64);

}  // namespace

CharacterClass classify(char32_t c) {
  if (c < 0x80) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
      return CharacterClass::letter;
    if (c >= '0' && c <= '9')
      return CharacterClass::digit;
    if (inAny(c, kSpaces))
      return CharacterClass::space;
    if (c < 0x20 || c == 0x7F)
      return CharacterClass::symbol;
    return CharacterClass::punctuation;
  }
  if (inAny(c, kSpaces))
    return CharacterClass::space;
  if (inAny(c, kHanzi))
    return CharacterClass::hanzi;
  if (inAny(c, kPunctuation))
    return CharacterClass::punctuation;
  if (inAny(c, kLetters))
    return CharacterClass::letter;
  return CharacterClass::symbol;
}

bool isLineBreak(char32_t c) {
  return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isUpperCase(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
         (c >= 0x391 && c <= 0x3A9) || (c >= 0x410 && c <= 0x42F);
}

void appendFolded(std::string& out, char32_t c) {
  if (c >= 'A' && c <= 'Z') {
    out += static_cast<char>(c - 'A' + 'a');
  } else if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c >= 0xC0 && c <= 0xFF && kLatin1Bases[c - 0xC0] != '\0') {
    out += kLatin1Bases[c - 0xC0];
    if (c == 0xDF)
      out += 's';  // sharp s
  } else if (c >= 0x300 && c <= 0x36F) {
    // a combining accent: dropped with the other accents
  } else if ((c >= 0x391 && c <= 0x3A9) || (c >= 0x410 && c <= 0x42F)) {
    appendUtf8(out, c + 0x20);
  } else {
    appendUtf8(out, c);
  }
}

}  // namespace glossbridge::lexicon
