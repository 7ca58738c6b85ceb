// Offsets between AT-SPI characters and UTF-16 code units, on text with characters outside
// the Basic Multilingual Plane (two UTF-16 units, one character, four UTF-8 bytes).
#include "caretlink/platform/linux/atspi_text_offsets.h"

#include <gtest/gtest.h>

namespace caretlink {
namespace {

// "a😀b" then a line feed and "é": characters a, 😀, b, \n, é.
const std::string kText =
    "a\xF0\x9F\x98\x80"
    "b\n\xC3\xA9";

struct CharacterCase {
  std::int64_t start;
  std::int64_t end;
  TextRange utf16;
  std::string text;
};

TEST(AtspiTextOffsets, CharacterSpansBecomeUtf16Ranges) {
  const CharacterCase cases[] = {
      {0, 0, {0, 0}, ""},
      {1, 2, {1, 2}, "\xF0\x9F\x98\x80"},
      {2, 2, {3, 0}, ""},
      {0, 5, {0, 6}, kText},
      {3,
       1,
       {1, 3},
       "\xF0\x9F\x98\x80"
       "b"},                        // reported end first
      {4, 99, {5, 1}, "\xC3\xA9"},  // clamped to the text
      {-3, 1, {0, 1}, "a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
    EXPECT_EQ(utf16RangeOfCharacters(kText, c.start, c.end), c.utf16);
    EXPECT_EQ(charactersBetween(kText, c.start, c.end), c.text);
  }
}

TEST(AtspiTextOffsets, Utf16SlicesRefuseRangesOutsideTheText) {
  EXPECT_EQ(utf16Slice(kText, {1, 2}), "\xF0\x9F\x98\x80");
  EXPECT_EQ(utf16Slice(kText, {0, 6}), kText);
  EXPECT_EQ(utf16Slice(kText, {6, 0}), "");
  EXPECT_EQ(utf16Slice(kText, {5, 2}), std::nullopt);
  EXPECT_EQ(utf16Slice(kText, {-1, 1}), std::nullopt);
  EXPECT_EQ(utf16Slice(kText, {1, INT64_MAX}), std::nullopt);
}

}  // namespace
}  // namespace caretlink
