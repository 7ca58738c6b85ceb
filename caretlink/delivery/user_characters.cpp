#include "caretlink/delivery/user_characters.h"

#include <string>

#include "common/utf8.h"

namespace caretlink {

namespace {

constexpr char32_t kZeroWidthJoiner = 0x200D;

bool inRange(char32_t c, char32_t first, char32_t last) {
  return c >= first && c <= last;
}

// Code points that never start a character of their own.
bool extendsPrevious(char32_t c) {
  return inRange(c, 0x0300, 0x036F) || inRange(c, 0x0483, 0x0489) || inRange(c, 0x0591, 0x05BD) ||
         inRange(c, 0x0610, 0x061A) || inRange(c, 0x064B, 0x065F) || inRange(c, 0x0E31, 0x0E3A) ||
         inRange(c, 0x1AB0, 0x1AFF) || inRange(c, 0x1DC0, 0x1DFF) || inRange(c, 0x20D0, 0x20FF) ||
         inRange(c, 0x3099, 0x309A) || inRange(c, 0xFE00, 0xFE0F) || inRange(c, 0xFE20, 0xFE2F) ||
         inRange(c, 0x1F3FB, 0x1F3FF) || inRange(c, 0xE0020, 0xE007F) ||
         inRange(c, 0xE0100, 0xE01EF) || c == kZeroWidthJoiner;
}

bool isRegionalIndicator(char32_t c) {
  return inRange(c, 0x1F1E6, 0x1F1FF);
}

// Malformed bytes stand for one replacement character each.
std::u32string codePoints(std::string_view utf8) {
  std::u32string points;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const auto sequence = common::decodeUtf8(utf8, pos);
    points.push_back(sequence ? sequence->codePoint : U'\uFFFD');
    pos += sequence ? sequence->length : 1;
  }
  return points;
}

}  // namespace

std::size_t userCharacterCount(std::string_view utf8) {
  std::size_t count = 0;
  char32_t previous = 0;
  bool openFlag = false;  // the previous code point is a regional indicator waiting for its pair
  for (const char32_t c : codePoints(utf8)) {
    const bool starts =
        count == 0 || !(extendsPrevious(c) || previous == kZeroWidthJoiner ||
                        (previous == U'\r' && c == U'\n') || (openFlag && isRegionalIndicator(c)));
    if (starts) {
      ++count;
      openFlag = isRegionalIndicator(c);
    } else if (isRegionalIndicator(c)) {
      openFlag = false;
    }
    previous = c;
  }
  return count;
}

}  // namespace caretlink
