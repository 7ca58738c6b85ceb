// The translation flow against the scripted facility, in process: which calls it makes, with
// which strategy and text, and the white-space set it trims with.
#include "glossbridge/platform/sim/translation_facility_sim.h"
#include "glossbridge/translation.h"
#include "glossbridge/trim.h"

#include <gtest/gtest.h>

namespace glossbridge {
namespace {

using Script = SimTranslationFacility::Script;

Input translate(std::optional<std::string> text) { return Input{"translate", std::move(text)}; }

TEST(TranslationFlow, StatusMakesOneQueryAndNoTranslation) {
  SimTranslationFacility facility(Script{});
  const Output output = translationFlow(Input{"status", "ignored"}, facility);
  EXPECT_TRUE(output.available);
  EXPECT_FALSE(output.code || output.text);
  ASSERT_EQ(facility.statusCalls().size(), 1u);
  EXPECT_EQ(facility.statusCalls()[0].source, "en");
  EXPECT_EQ(facility.statusCalls()[0].target, "zh-Hans");
  EXPECT_TRUE(facility.translateCalls().empty());
}

TEST(TranslationFlow, LowLatencyGoesToTheQueryAndTheSessionAlike) {
  for (const bool lowLatency : {false, true}) {
    Script script;
    script.lowLatency = lowLatency;
    SimTranslationFacility facility(script);
    translationFlow(translate("hello"), facility);
    const Strategy expected = lowLatency ? Strategy::lowLatency : Strategy::standard;
    ASSERT_EQ(facility.statusCalls().size(), 1u);
    ASSERT_EQ(facility.translateCalls().size(), 1u);
    EXPECT_EQ(facility.statusCalls()[0].strategy, expected);
    EXPECT_EQ(facility.translateCalls()[0].strategy, expected);
    EXPECT_EQ(facility.translateCalls()[0].source, "en");
    EXPECT_EQ(facility.translateCalls()[0].target, "zh-Hans");
  }
}

TEST(TranslationFlow, InvalidTextIsJudgedAfterTheQueryAndNeverTranslated) {
  for (const std::optional<std::string>& text :
       {std::optional<std::string>(), std::optional<std::string>(" \n\t"),
        std::optional<std::string>(std::string(6001, 'a'))}) {
    SimTranslationFacility facility(Script{});
    const Output output = translationFlow(translate(text), facility);
    EXPECT_EQ(output.code, "INVALID_INPUT");
    EXPECT_TRUE(output.available);
    EXPECT_EQ(facility.statusCalls().size(), 1u);
    EXPECT_TRUE(facility.translateCalls().empty());
  }
}

TEST(TranslationFlow, TextReachesTheSessionUntrimmed) {
  SimTranslationFacility facility(Script{});
  translationFlow(translate("\u3000 hello\n"), facility);
  ASSERT_EQ(facility.translateCalls().size(), 1u);
  EXPECT_EQ(facility.translateCalls()[0].text, "\u3000 hello\n");
}

TEST(Trim, RemovesThePlatformSetOnly) {
  EXPECT_EQ(trimWhitespaceAndNewlines(""), "");
  EXPECT_EQ(trimWhitespaceAndNewlines(" \t\n\v\f\r"), "");
  // U+0085, U+00A0, U+1680, U+2000, U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
  EXPECT_EQ(trimWhitespaceAndNewlines("\u0085\u00A0\u1680\u2000\u200A\u2028\u2029\u202F\u205F\u3000x"
                                      "\u3000\u2029 "),
            "x");
  EXPECT_EQ(trimWhitespaceAndNewlines("  a b  "), "a b");
  // Not in the set: zero-width space U+200B, word joiner U+2060, U+180E, BOM U+FEFF.
  EXPECT_EQ(trimWhitespaceAndNewlines("\u200B"), "\u200B");
  EXPECT_EQ(trimWhitespaceAndNewlines("\u2060x\u180E"), "\u2060x\u180E");
  EXPECT_EQ(trimWhitespaceAndNewlines("\uFEFF "), "\uFEFF");
  // U+2100 shares its lead bytes with U+2000 to U+200A, but is a letterlike symbol.
  EXPECT_EQ(trimWhitespaceAndNewlines("\u2100"), "\u2100");
  // Bytes that are not UTF-8 stay.
  EXPECT_EQ(trimWhitespaceAndNewlines(" \x80 "), "\x80");
  EXPECT_EQ(trimWhitespaceAndNewlines("\xE2\x80"), "\xE2\x80");
}

}  // namespace
}  // namespace glossbridge
