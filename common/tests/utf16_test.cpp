#include "common/utf16.h"

#include <gtest/gtest.h>

namespace common {
namespace {

struct LengthCase {
  const char* name;
  std::string text;
  std::size_t units;
};

TEST(Utf16Length, CountsCodeUnits) {
  const LengthCase cases[] = {
      {"empty", "", 0},
      {"ascii", "hello", 5},
      {"two-byte", "\xC3\xA9", 1},                   // é
      {"cjk", "\xE4\xB8\xAD\xE6\x96\x87", 2},        // 中文
      {"emoji counts two", "a\xF0\x9F\x98\x80", 3},  // a😀
      {"malformed byte counts one",
       "a\xFF"
       "b",
       3},
      {"truncated sequence", "\xE4\xB8", 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf16Length(c.text), c.units) << c.name;
    EXPECT_EQ(toUtf16(c.text).size(), c.units) << c.name;
  }
}

TEST(Utf16RoundTrip, KeepsValidTextAndReplacesLoneSurrogates) {
  const std::string text = "x\xE4\xB8\xAD\xF0\x9F\x98\x80y";
  EXPECT_EQ(fromUtf16(toUtf16(text)), text);
  EXPECT_EQ(fromUtf16(u"a\xD83D"
                      u"b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(fromUtf16(u"\xDE00"), "\xEF\xBF\xBD");
}

TEST(Utf16Prefix, CutsAtUnitsAndRepairsSplitPairs) {
  const std::string emoji = "\xF0\x9F\x98\x80";  // two units
  struct Case {
    const char* name;
    std::string text;
    std::size_t units;
    std::string expected;
  } cases[] = {
      {"whole text when short", "abc", 10, "abc"},
      {"exact cut", "abcdef", 3, "abc"},
      {"zero", "abc", 0, ""},
      {"pair kept whole", "a" + emoji + "b", 3, "a" + emoji},
      {"split pair becomes replacement", "a" + emoji + "b", 2, "a\xEF\xBF\xBD"},
      {"cjk", "\xE4\xB8\xAD\xE6\x96\x87", 1, "\xE4\xB8\xAD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf16Prefix(c.text, c.units), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace common
