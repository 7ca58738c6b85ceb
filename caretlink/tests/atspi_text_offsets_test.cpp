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

// As Firefox reports "a😀b": a U+FEFF after the emoji keeps its offsets equal to UTF-16 units.
const std::string kFirefoxText =
    "a\xF0\x9F\x98\x80\xEF\xBB\xBF"
    "b";

TEST(AtspiTextOffsets, FillersAfterAstralCharactersHoldAnOffsetButNoText) {
  const CharacterCase cases[] = {
      {0,
       4,
       {0, 4},
       "a\xF0\x9F\x98\x80"
       "b"},
      {3, 4, {3, 1}, "b"},
      {1, 3, {1, 2}, "\xF0\x9F\x98\x80"},
      {2, 3, {3, 0}, ""},  // the filler alone
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
    EXPECT_EQ(utf16RangeOfCharacters(kFirefoxText, c.start, c.end), c.utf16);
    EXPECT_EQ(charactersBetween(kFirefoxText, c.start, c.end), c.text);
  }
  EXPECT_EQ(utf16Slice(kFirefoxText, {1, 3}),
            "\xF0\x9F\x98\x80"
            "b");
  // Only a U+FEFF right after such a character is a filler.
  EXPECT_EQ(withoutFillers("a\xEF\xBB\xBF"), "a\xEF\xBB\xBF");
}

TEST(AtspiTextOffsets, ApplicationsCountingUtf16UnitsAreToldApartByTheirCount) {
  // kText: 5 characters, 6 UTF-16 units.
  EXPECT_FALSE(countsUtf16Units(kText, 5));
  EXPECT_TRUE(countsUtf16Units(kText, 6));
  EXPECT_FALSE(countsUtf16Units("ab", 2));  // the same either way
  EXPECT_FALSE(countsUtf16Units(kFirefoxText, 4));
  const std::pair<std::int64_t, std::int64_t> units[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2},
                                                         {4, 3}, {6, 5}, {9, 5}};
  for (const auto& [utf16, character] : units)
    EXPECT_EQ(characterOfUtf16(kText, utf16), character) << utf16;
}

TEST(AtspiTextOffsets, SelectionsAreCheckedAgainstTheCaret) {
  // "ab 🙂 cd ef" with "ef" selected: characters (8, 10), caret 8; Chromium reports (7, 9).
  const std::string text = "ab \xF0\x9F\x99\x82 cd ef";
  using Span = std::optional<std::pair<std::int64_t, std::int64_t>>;
  EXPECT_EQ(selectionAgreeingWithCaret(text, 8, 10, 8), Span({8, 10}));
  EXPECT_EQ(selectionAgreeingWithCaret(text, 7, 9, 8), Span({8, 10}));
  EXPECT_EQ(selectionAgreeingWithCaret(text, 7, 9, -1), Span({7, 9}));  // no caret to ask
  EXPECT_EQ(selectionAgreeingWithCaret(text, 0, 2, 6), std::nullopt);   // neither way agrees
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
