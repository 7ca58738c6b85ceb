#include "common/json.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(Json, CompactOutputWithoutSpaces) {
  const Json value = {{"a", 1}, {"b", Json::array({true, nullptr, "x y"})}};
  EXPECT_EQ(toCompactJson(value), R"({"a":1,"b":[true,null,"x y"]})");
}

TEST(Json, InvalidUtf8IsReportedNotThrown) {
  EXPECT_EQ(toCompactJson(Json("\xFF")), std::nullopt);
}

TEST(Json, ParseRejectsGarbage) {
  EXPECT_TRUE(parseJson(R"({"id":1})").has_value());
  EXPECT_FALSE(parseJson("{").has_value());
  EXPECT_FALSE(parseJson("{} x").has_value());
  EXPECT_FALSE(parseJson("").has_value());
}

}  // namespace
}  // namespace common

namespace common {
namespace {

TEST(Json, ParsesNestedDocumentsLikeTheLibrary) {
  const std::string text =
      R"({"a":[1,-2,3.5,"x",{"b":null,"c":[true,false]}],"d":{"e":{}},"f":[],"a2":18446744073709551615})";
  EXPECT_EQ(parseJson(text), Json::parse(text));
  EXPECT_EQ(parseJson(R"({"k":1,"k":2})"), Json::parse(R"({"k":1,"k":2})"));
  EXPECT_EQ(parseJson("[[[]]]"), Json::parse("[[[]]]"));
  EXPECT_EQ(parseJson("\"top\""), Json("top"));
  EXPECT_FALSE(parseJson(R"({"a":})").has_value());
  EXPECT_FALSE(parseJson("\"\xFF\"").has_value());
}

}  // namespace
}  // namespace common

namespace common {
namespace {

// The reader must agree with nlohmann's own parser on every document both can judge.
TEST(Json, AgreesWithTheReferenceParserOnRandomInput) {
  const std::vector<std::string> pieces = {"{",
                                           "}",
                                           "[",
                                           "]",
                                           ",",
                                           ":",
                                           "\"",
                                           "\"k\"",
                                           "1",
                                           "-",
                                           "0",
                                           "1.5",
                                           "e",
                                           "E+",
                                           "-0",
                                           "01",
                                           "true",
                                           "fals",
                                           "null",
                                           " ",
                                           "\n",
                                           "\\",
                                           "\\u00e9",
                                           "\\ud83d\\ude00",
                                           "\\ud800",
                                           "\\x",
                                           "\xC3\xA9",
                                           "\xFF",
                                           "\xE4\xB8",
                                           "\t",
                                           "\x01",
                                           "1e400",
                                           "18446744073709551616",
                                           "9223372036854775807",
                                           "-9223372036854775809",
                                           "\"a\":",
                                           "[1,2]",
                                           "{\"a\":1}"};
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int round = 0; round < 50000; ++round) {
    std::string text;
    const int count = 1 + static_cast<int>(next() % 8);
    for (int i = 0; i < count; ++i)
      text += pieces[next() % pieces.size()];
    const Json reference = Json::parse(text, nullptr, false);
    const auto ours = parseJson(text);
    ASSERT_EQ(ours.has_value(), !reference.is_discarded()) << text;
    if (ours) {
      ASSERT_EQ(*ours, reference) << text;
    }
  }
}

TEST(Json, RefusesExcessiveNesting) {
  const std::size_t limit = kMaxJsonDepth;
  EXPECT_TRUE(parseJson(std::string(limit, '[') + std::string(limit, ']')).has_value());
  EXPECT_FALSE(parseJson(std::string(limit + 1, '[') + std::string(limit + 1, ']')).has_value());
  EXPECT_FALSE(parseJson(std::string(1'000'000, '[')).has_value());
}

TEST(Json, LargeStringsSurviveIntact) {
  std::string big(1 << 20, 'A');
  big[12345] = '\xC3';
  big[12346] = '\xA9';
  const auto parsed = parseJson("{\"data\":\"" + big + "\"}");
  ASSERT_TRUE(parsed);
  EXPECT_EQ((*parsed)["data"], big);
}

}  // namespace
}  // namespace common
