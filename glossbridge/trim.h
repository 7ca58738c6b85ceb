// Trimming with the platform's white-space-and-newline set: the Unicode space separators
// (U+0020, U+00A0, U+1680, U+2000 to U+200A, U+202F, U+205F, U+3000), the line and paragraph
// separators U+2028 and U+2029, U+0009 to U+000D and U+0085.
#pragma once

#include <cstddef>
#include <string_view>

namespace glossbridge {
namespace detail {

// Byte length of the set member that `s` starts with, or 0.
constexpr std::size_t leadingSpaceLength(std::string_view s) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  if (s.empty())
    return 0;
  if (at(0) == 0x20 || (at(0) >= 0x09 && at(0) <= 0x0D))
    return 1;
  if (s.size() >= 2 && at(0) == 0xC2 && (at(1) == 0x85 || at(1) == 0xA0))
    return 2;
  if (s.size() >= 3) {
    const unsigned a = at(0), b = at(1), c = at(2);
    if ((a == 0xE1 && b == 0x9A && c == 0x80) ||                                 // U+1680
        (a == 0xE2 && b == 0x80 && (c <= 0x8A || c == 0xA8 || c == 0xA9 || c == 0xAF)) ||
        (a == 0xE2 && b == 0x81 && c == 0x9F) ||                                 // U+205F
        (a == 0xE3 && b == 0x80 && c == 0x80))                                   // U+3000
      return (c >= 0x80 && c <= 0xBF) ? 3 : 0;
  }
  return 0;
}

// Byte length of the set member that `s` ends with, or 0.
constexpr std::size_t trailingSpaceLength(std::string_view s) {
  for (std::size_t width = 1; width <= 3 && width <= s.size(); ++width) {
    if (leadingSpaceLength(s.substr(s.size() - width)) == width)
      return width;
  }
  return 0;
}

}  // namespace detail

// The UTF-8 text without leading and trailing members of the set. Bytes that are not valid
// UTF-8 count as other characters.
constexpr std::string_view trimWhitespaceAndNewlines(std::string_view utf8) {
  while (const std::size_t n = detail::leadingSpaceLength(utf8))
    utf8.remove_prefix(n);
  while (const std::size_t n = detail::trailingSpaceLength(utf8))
    utf8.remove_suffix(n);
  return utf8;
}

}  // namespace glossbridge
