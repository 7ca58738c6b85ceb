// AT-SPI counts text offsets in characters (Unicode code points); the ports count UTF-16 code
// units. These conversions work on the UTF-8 text an application reports.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "caretlink/platform/types.h"

namespace caretlink {

// The UTF-16 range covering characters [startCharacter, endCharacter) of the text. Offsets are
// clamped to the text and put in order, as applications report selections either way round.
TextRange utf16RangeOfCharacters(std::string_view utf8, std::int64_t startCharacter,
                                 std::int64_t endCharacter);

// The text of characters [startCharacter, endCharacter) without fillers, clamped like
// utf16RangeOfCharacters.
std::string charactersBetween(std::string_view utf8, std::int64_t startCharacter,
                              std::int64_t endCharacter);

// Qt counts offsets (and the character count it reports) in UTF-16 units although AT-SPI
// counts characters. True when the reported count is the text's UTF-16 length and not its
// character count, which only text with characters outside the Basic Multilingual Plane shows.
bool countsUtf16Units(std::string_view utf8, std::int64_t reportedCount);

// The character offset of a UTF-16 offset (one inside a surrogate pair moves past the pair);
// clamped to the text.
std::int64_t characterOfUtf16(std::string_view utf8, std::int64_t utf16);

// Chromium reports a selection's offsets short by the characters outside the Basic
// Multilingual Plane before each, while its caret offset is right. A caret at neither end of
// the selection shows that: the offsets are corrected when the caret then lies at one end,
// otherwise the selection is refused (absent). Offsets in characters; a caret of -1 (not
// reported) leaves the selection as it is.
std::optional<std::pair<std::int64_t, std::int64_t>> selectionAgreeingWithCaret(
    std::string_view utf8, std::int64_t start, std::int64_t end, std::int64_t caret);

// The text without the filler characters some toolkits report (Firefox: a U+FEFF after each
// character outside the Basic Multilingual Plane); offsets still count them.
std::string withoutFillers(std::string_view utf8);

// The part of the text (fillers removed) covering a UTF-16 range; absent when the range is negative
// or reaches past the end, as a text view answers a range outside its text.
std::optional<std::string> utf16Slice(std::string_view utf8, TextRange range);

}  // namespace caretlink
