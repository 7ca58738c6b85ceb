// AT-SPI counts text offsets in characters (Unicode code points); the ports count UTF-16 code
// units. These conversions work on the UTF-8 text an application reports.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "caretlink/platform/types.h"

namespace caretlink {

// The UTF-16 range covering characters [startCharacter, endCharacter) of the text. Offsets are
// clamped to the text and put in order, as applications report selections either way round.
TextRange utf16RangeOfCharacters(std::string_view utf8, std::int64_t startCharacter,
                                 std::int64_t endCharacter);

// The text of characters [startCharacter, endCharacter), clamped like utf16RangeOfCharacters.
std::string charactersBetween(std::string_view utf8, std::int64_t startCharacter,
                              std::int64_t endCharacter);

// The part of the text covering a UTF-16 range; absent when the range is negative or reaches
// past the end, as a text view answers a range outside its text.
std::optional<std::string> utf16Slice(std::string_view utf8, TextRange range);

}  // namespace caretlink
