#include "caretlink/platform/linux/atspi_text_offsets.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "common/utf16.h"

namespace caretlink {
namespace {

bool isContinuationByte(unsigned char byte) {
  return (byte & 0xC0U) == 0x80U;
}

// Firefox counts its AT-SPI offsets in UTF-16 units and keeps them in step with characters by
// reporting a U+FEFF after every character outside the Basic Multilingual Plane. That filler
// is not part of the text: it holds an offset but no UTF-16 unit, and is never returned.
constexpr std::string_view kFiller = "\xEF\xBB\xBF";

bool isFillerAfterAstral(std::string_view utf8, std::size_t byte) {
  return byte >= 4 && static_cast<unsigned char>(utf8[byte - 4]) >= 0xF0U &&
         utf8.substr(byte, kFiller.size()) == kFiller;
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
      if (!isFillerAfterAstral(utf8, position.byte))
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
  std::string text;
  for (std::size_t byte = from.byte; byte < to.byte;) {
    if (isFillerAfterAstral(utf8, byte)) {
      byte += kFiller.size();
      continue;
    }
    text.push_back(utf8[byte++]);
  }
  return text;
}

bool countsUtf16Units(std::string_view utf8, std::int64_t reportedCount) {
  const Position end = positionOfCharacter(utf8, INT64_MAX);
  std::int64_t characters = 0;
  for (const char byte : utf8)
    characters += isContinuationByte(static_cast<unsigned char>(byte)) ? 0 : 1;
  return reportedCount == end.utf16 && reportedCount != characters;
}

std::int64_t characterOfUtf16(std::string_view utf8, std::int64_t utf16) {
  std::int64_t character = 0;
  for (Position position; position.byte < utf8.size(); ++position.byte) {
    const auto lead = static_cast<unsigned char>(utf8[position.byte]);
    if (isContinuationByte(lead))
      continue;
    if (position.utf16 >= utf16)
      return character;
    ++character;
    if (!isFillerAfterAstral(utf8, position.byte))
      position.utf16 += lead >= 0xF0U ? 2 : 1;
  }
  return character;
}

namespace {

// The character offset k whose k minus the astral characters before it is `reported`.
std::int64_t offsetCountingAstralsAsNothing(std::string_view utf8, std::int64_t reported) {
  std::int64_t character = 0;
  std::int64_t astrals = 0;
  for (std::size_t byte = 0; byte < utf8.size(); ++byte) {
    const auto lead = static_cast<unsigned char>(utf8[byte]);
    if (isContinuationByte(lead))
      continue;
    if (character - astrals >= reported)
      return character;
    ++character;
    astrals += lead >= 0xF0U ? 1 : 0;
  }
  return character;
}

}  // namespace

std::optional<std::pair<std::int64_t, std::int64_t>> selectionAgreeingWithCaret(
    std::string_view utf8, std::int64_t start, std::int64_t end, std::int64_t caret) {
  if (caret < 0 || caret == start || caret == end)
    return std::pair{start, end};
  const std::int64_t correctedStart = offsetCountingAstralsAsNothing(utf8, start);
  const std::int64_t correctedEnd = offsetCountingAstralsAsNothing(utf8, end);
  if (caret == correctedStart || caret == correctedEnd)
    return std::pair{correctedStart, correctedEnd};
  return std::nullopt;
}

std::string withoutFillers(std::string_view utf8) {
  return charactersBetween(utf8, 0, INT64_MAX);
}

std::optional<std::string> utf16Slice(std::string_view utf8, TextRange range) {
  if (range.location < 0 || range.length < 0)
    return std::nullopt;
  const std::u16string units = common::toUtf16(withoutFillers(utf8));
  const auto size = static_cast<std::int64_t>(units.size());
  // Written so that a huge location or length cannot overflow the sum.
  if (range.location > size || range.length > size - range.location)
    return std::nullopt;
  return common::fromUtf16(std::u16string_view(units).substr(
      static_cast<std::size_t>(range.location), static_cast<std::size_t>(range.length)));
}

}  // namespace caretlink
