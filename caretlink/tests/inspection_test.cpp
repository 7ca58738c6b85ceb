#include <gtest/gtest.h>

#include "caretlink/tests/test_world.h"
#include "caretlink/tracking/inspection.h"

namespace caretlink::testing {
namespace {

constexpr Pid kApp = 300;
const std::string kEmoji = "\xF0\x9F\x98\x80";  // outside the BMP: two UTF-16 units

struct Inspect : ::testing::Test {
  TestWorld t;
  sim::NodeId node = t.ax().addElement(kApp);
  Element element() { return t.ax().handle(node); }
  void set(const char* name, AXValue value) { t.ax().setAttribute(node, name, std::move(value)); }
};

TEST_F(Inspect, RangeAndSelectedText) {
  struct Case {
    const char* name;
    std::optional<AXValue> rangeValue;
    std::optional<AXValue> selectedText;
    std::optional<TextRange> range;
    std::optional<std::string> text;
  } cases[] = {
      {"caret needs no text read", AXValue{AXRangeValue{{4, 0}}}, std::nullopt, TextRange{4, 0},
       ""},
      {"word", AXValue{AXRangeValue{{0, 5}}}, AXValue{std::string("hello")}, TextRange{0, 5},
       "hello"},
      {"emoji counted as two units", AXValue{AXRangeValue{{0, 3}}}, AXValue{"a" + kEmoji},
       TextRange{0, 3}, "a" + kEmoji},
      {"length disagreeing with the text", AXValue{AXRangeValue{{0, 2}}}, AXValue{"a" + kEmoji},
       TextRange{0, 2}, std::nullopt},
      {"exactly the limit", AXValue{AXRangeValue{{0, 6000}}}, AXValue{std::string(6000, 'x')},
       TextRange{0, 6000}, std::string(6000, 'x')},
      {"one past the limit", AXValue{AXRangeValue{{0, 6001}}}, AXValue{std::string(6001, 'x')},
       std::nullopt, std::nullopt},
      {"negative location", AXValue{AXRangeValue{{-1, 2}}}, std::nullopt, std::nullopt,
       std::nullopt},
      {"negative length", AXValue{AXRangeValue{{1, -2}}}, std::nullopt, std::nullopt, std::nullopt},
      {"range of the wrong type", AXValue{std::string("0,5")}, std::nullopt, std::nullopt,
       std::nullopt},
      {"other accessibility value", AXValue{AXOpaqueValue{"point"}}, std::nullopt, std::nullopt,
       std::nullopt},
      {"selected text of the wrong type", AXValue{AXRangeValue{{0, 1}}}, AXValue{std::int64_t{5}},
       TextRange{0, 1}, std::nullopt},
      {"no range at all", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    TestWorld w;
    const auto id = w.ax().addElement(kApp);
    if (c.rangeValue)
      w.ax().setAttribute(id, "AXSelectedTextRange", *c.rangeValue);
    if (c.selectedText)
      w.ax().setAttribute(id, "AXSelectedText", *c.selectedText);
    const Element e = w.ax().handle(id);
    const auto r = range(w.context, e);
    EXPECT_EQ(r, c.range) << c.name;
    if (r) {
      w.ax().readLog.clear();
      EXPECT_EQ(selected(w.context, e, *r), c.text) << c.name;
      if (r->length == 0) {
        EXPECT_TRUE(w.ax().readLog.empty()) << c.name;
      }
    }
  }
}

TEST_F(Inspect, SafetyAndManualPaste) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, AXValue>> attributes;
    bool safe;
    bool manual;
  } cases[] = {
      {"no attributes", {}, true, true},
      {"secure field even when enabled",
       {{"AXSubrole", AXValue{std::string("AXSecureTextField")}}, {"AXEnabled", AXValue{true}}},
       false,
       false},
      {"protected content", {{"AXProtectedContent", AXValue{true}}}, false, false},
      {"disabled", {{"AXEnabled", AXValue{false}}}, false, false},
      {"enabled of the wrong type", {{"AXEnabled", AXValue{std::string("no")}}}, true, true},
      {"read-only", {{"AXReadOnly", AXValue{true}}}, true, false},
      {"not read-only", {{"AXReadOnly", AXValue{false}}}, true, true},
  };
  for (const auto& c : cases) {
    TestWorld w;
    const auto id = w.ax().addElement(kApp);
    for (const auto& [name, value] : c.attributes)
      w.ax().setAttribute(id, name, value);
    EXPECT_EQ(isSafe(w.context, w.ax().handle(id)), c.safe) << c.name;
    EXPECT_EQ(allowsManualPaste(w.context, w.ax().handle(id)), c.manual) << c.name;
  }
  EXPECT_TRUE(allowsManualPaste(t.context, std::nullopt));
}

TEST_F(Inspect, CompatibleTextInput) {
  const AXValue marker{AXOpaqueValue{"text marker range"}};
  const auto classes = [](std::vector<AXValue> list) { return AXValue{AXArray(std::move(list))}; };
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, AXValue>> attributes;
    std::optional<bool> valueSettable;
    bool compatible;
  } cases[] = {
      {"web group with cursor-text",
       {{"AXSelectedTextMarkerRange", marker},
        {"AXRole", AXValue{std::string("AXGroup")}},
        {"AXDOMClassList",
         classes({AXValue{std::string("a")}, AXValue{std::string("cursor-text")}})}},
       std::nullopt,
       true},
      {"same element with another role",
       {{"AXSelectedTextMarkerRange", marker},
        {"AXRole", AXValue{std::string("AXStaticText")}},
        {"AXDOMClassList", classes({AXValue{std::string("cursor-text")}})}},
       std::nullopt,
       false},
      {"class list with a non-string",
       {{"AXSelectedTextMarkerRange", marker},
        {"AXRole", AXValue{std::string("AXButton")}},
        {"AXDOMClassList", classes({AXValue{std::string("cursor-text")}, AXValue{true}})}},
       std::nullopt,
       false},
      {"no text marker range", {{"AXEditable", AXValue{true}}}, std::nullopt, false},
      {"editable decides",
       {{"AXSelectedTextMarkerRange", marker}, {"AXEditable", AXValue{false}}},
       true,
       false},
      {"text field with settable value",
       {{"AXSelectedTextMarkerRange", marker}, {"AXRole", AXValue{std::string("AXTextField")}}},
       true,
       true},
      {"text area whose settable question fails",
       {{"AXSelectedTextMarkerRange", marker}, {"AXRole", AXValue{std::string("AXTextArea")}}},
       std::nullopt,
       false},
      {"read-only",
       {{"AXSelectedTextMarkerRange", marker},
        {"AXReadOnly", AXValue{true}},
        {"AXEditable", AXValue{true}}},
       std::nullopt,
       false},
      {"unsafe",
       {{"AXSelectedTextMarkerRange", marker},
        {"AXEnabled", AXValue{false}},
        {"AXEditable", AXValue{true}}},
       std::nullopt,
       false},
  };
  for (const auto& c : cases) {
    TestWorld w;
    const auto id = w.ax().addElement(kApp);
    for (const auto& [name, value] : c.attributes)
      w.ax().setAttribute(id, name, value);
    w.ax().setSettable(id, "AXValue", c.valueSettable);
    EXPECT_EQ(isCompatibleTextInput(w.context, w.ax().handle(id)), c.compatible) << c.name;
  }
}

TEST_F(Inspect, IdentifyInputIsStableOnlyForTheLastInput) {
  const auto other = t.ax().addElement(kApp);
  const std::string first = identifyInput(t.context, element(), kApp);
  EXPECT_EQ(first.size(), 36u);
  EXPECT_EQ(identifyInput(t.context, t.ax().handle(node), kApp), first);
  const std::string second = identifyInput(t.context, t.ax().handle(other), kApp);
  EXPECT_NE(second, first);
  const std::string third = identifyInput(t.context, element(), kApp);
  EXPECT_NE(third, first);
  EXPECT_NE(third, second);
  // The same element under another process id is another input.
  EXPECT_NE(identifyInput(t.context, element(), kApp + 1), third);
}

TEST_F(Inspect, StringInRangeFallsBackToTheValueOfTextRoles) {
  struct Case {
    const char* name;
    const char* role;
    TextRange wanted;
    std::optional<std::string> text;
  } cases[] = {
      {"text area", "AXTextArea", {2, 3}, "llo"},
      {"text field, whole value", "AXTextField", {0, 5}, "hello"},
      {"past the end", "AXTextArea", {3, 3}, std::nullopt},
      {"negative location", "AXTextArea", {-1, 2}, std::nullopt},
      {"huge length cannot overflow", "AXTextArea", {1, INT64_MAX}, std::nullopt},
      {"other role", "AXStaticText", {0, 1}, std::nullopt},
  };
  for (const auto& c : cases) {
    TestWorld w;
    const auto id = w.ax().addElement(kApp);
    w.ax().setAttribute(id, "AXRole", AXValue{std::string(c.role)});
    w.ax().setAttribute(id, "AXValue", AXValue{std::string("hello")});
    EXPECT_EQ(stringInRange(w.context, w.ax().handle(id), c.wanted), c.text) << c.name;
  }
  // With the text interface the parameterised read answers first, counted in UTF-16 units.
  const auto field = t.ax().addTextElement(kApp, "AXGroup", "a" + kEmoji + "b", {0, 0});
  EXPECT_EQ(stringInRange(t.context, t.ax().handle(field), {1, 2}), kEmoji);
  EXPECT_EQ(characterCount(t.context, t.ax().handle(field)), 4);
}

TEST_F(Inspect, CharacterCountReadsNumbersOnly) {
  set("AXNumberOfCharacters", AXValue{std::string("12")});
  EXPECT_EQ(characterCount(t.context, element()), std::nullopt);
  set("AXNumberOfCharacters", AXValue{12.0});
  EXPECT_EQ(characterCount(t.context, element()), 12);
  t.ax().kill(node);
  EXPECT_EQ(characterCount(t.context, element()), std::nullopt);
  EXPECT_FALSE(isCompatibleTextInput(t.context, element()));
  EXPECT_TRUE(isSafe(t.context, element()));  // a dead element has no attribute that forbids
}

TEST_F(Inspect, FocusedSetsTimeoutsAndWakesTheLazyBrowserFirst) {
  t.workspace().addApplication(kApp, "Chrome", "com.google.Chrome");
  t.workspace().bringToFront(kApp);
  t.ax().focus(kApp, node);
  const auto appNode = t.ax().applicationNode(kApp);
  t.ax().readLog.clear();
  const auto found = focused(t.context, kApp);
  ASSERT_TRUE(found);
  EXPECT_TRUE(t.ax().isEqual(*found, element()));
  ASSERT_EQ(t.ax().readLog.size(), 2u);
  EXPECT_EQ(t.ax().readLog[0], std::make_pair(appNode, std::string("AXRole")));
  EXPECT_EQ(t.ax().readLog[1], std::make_pair(appNode, std::string("AXFocusedUIElement")));
  EXPECT_FLOAT_EQ(t.ax().messagingTimeouts[appNode], 0.5f);
  EXPECT_FLOAT_EQ(t.ax().messagingTimeouts[node], 0.3f);

  // Any other application: no role read.
  constexpr Pid kOther = 301;
  t.workspace().addApplication(kOther, "Notes", "com.apple.Notes");
  t.workspace().bringToFront(kOther);
  t.ax().focus(kOther, t.ax().addElement(kOther));
  t.ax().readLog.clear();
  ASSERT_TRUE(focused(t.context, kOther));
  EXPECT_EQ(t.ax().readLog.size(), 1u);

  // A focused value that is not an element is no focus.
  t.ax().setAttribute(t.ax().applicationNode(kOther), "AXFocusedUIElement",
                      AXValue{std::string("button")});
  EXPECT_FALSE(focused(t.context, kOther));
}

}  // namespace
}  // namespace caretlink::testing
