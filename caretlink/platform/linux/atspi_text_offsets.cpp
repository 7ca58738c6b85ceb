#include "caretlink/platform/linux/atspi_text_offsets.h"

#include <algorithm>
#include <utility>

#include "common/utf16.h"

namespace caretlink {
namespace {

bool isContinuationByte(unsigned char byte) {
  return (byte & 0xC0U) == 0x80U;
}

// Byte offset of a character offset, and the UTF-16 units before it. Counting lead bytes
// matches how the toolkit counts characters; a four-byte sequence needs a surrogate pair.
struct Position {
  std::size_t byte = 0;
  std::int64_t utf16 = 0;
};

Position positionOfCharacter(std::string_view utf8, std::int64_t character) {
  Position position;
  std::int64_t seen = 0;
  while (position.byte < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[position.byte]);
    if (!isContinuationByte(lead)) {
      if (seen == character)
        return position;
      ++seen;
      position.utf16 += lead >= 0xF0U ? 2 : 1;
    }
    ++position.byte;
  }
  return position;
}

std::pair<std::int64_t, std::int64_t> ordered(std::int64_t a, std::int64_t b) {
  a = std::max<std::int64_t>(a, 0);
  b = std::max<std::int64_t>(b, 0);
  return a <= b ? std::pair{a, b} : std::pair{b, a};
}

}  // namespace

TextRange utf16RangeOfCharacters(std::string_view utf8, std::int64_t startCharacter,
                                 std::int64_t endCharacter) {
  const auto [start, end] = ordered(startCharacter, endCharacter);
  const Position from = positionOfCharacter(utf8, start);
  const Position to = positionOfCharacter(utf8, end);
  return {from.utf16, to.utf16 - from.utf16};
}

std::string charactersBetween(std::string_view utf8, std::int64_t startCharacter,
                              std::int64_t endCharacter) {
  const auto [start, end] = ordered(startCharacter, endCharacter);
  const Position from = positionOfCharacter(utf8, start);
  const Position to = positionOfCharacter(utf8, end);
  return std::string(utf8.substr(from.byte, to.byte - from.byte));
}

std::optional<std::string> utf16Slice(std::string_view utf8, TextRange range) {
  if (range.location < 0 || range.length < 0)
    return std::nullopt;
  const std::u16string units = common::toUtf16(utf8);
  const auto size = static_cast<std::int64_t>(units.size());
  // Written so that a huge location or length cannot overflow the sum.
  if (range.location > size || range.length > size - range.location)
    return std::nullopt;
  return common::fromUtf16(std::u16string_view(units).substr(
      static_cast<std::size_t>(range.location), static_cast<std::size_t>(range.length)));
}

}  // namespace caretlink
