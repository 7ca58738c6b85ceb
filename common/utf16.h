// Text lengths and slices counted in UTF-16 code units, the unit every text limit of the
// companions is measured in, over UTF-8 strings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace common {

// Number of UTF-16 code units needed for the UTF-8 text (a code point above U+FFFF counts
// two). Malformed bytes count as one unit each, as a replacement character would.
std::size_t utf16Length(std::string_view utf8);

// UTF-8 to UTF-16; malformed sequences become U+FFFD.
std::u16string toUtf16(std::string_view utf8);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD, so the result is always valid UTF-8.
std::string fromUtf16(std::u16string_view utf16);

// Appends one code point (at most U+10FFFF, not a surrogate) to UTF-8 text.
void appendUtf8(std::string& out, char32_t codePoint);

// The first `units` UTF-16 code units of the text, as UTF-8. When the cut falls between the
// two halves of a surrogate pair, the stranded half becomes U+FFFD (3 bytes, one unit).
std::string utf16Prefix(std::string_view utf8, std::size_t units);

}  // namespace common
