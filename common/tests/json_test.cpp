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
