// The AT-SPI accessibility backend against a real GTK 3 application on the test desktop
// (scripts/with-desktop). Skipped when no display or accessibility bus is reachable.
#include "caretlink/platform/linux/atspi_accessibility.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "caretlink/tests/atspi_test_app.h"

namespace caretlink {
namespace {

using testing::TextInputsApp;

const std::string kEmoji = "\xF0\x9F\x98\x80";         // one character, two UTF-16 units
const std::string kAreaText = "a" + kEmoji + "b\ncd";  // 6 characters, 7 units
const std::string kEntryText = "x" + kEmoji + "yz";    // 4 characters, 5 units

class AtspiAccessibilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
      GTEST_SKIP() << "no X display (run inside scripts/with-desktop)";
    ax_ = makeAtspiAccessibility(loop_);
    if (!ax_)
      GTEST_SKIP() << "no accessibility bus reachable";
    app_ = TextInputsApp::start(kAreaText, kEntryText, "secret");
    ASSERT_TRUE(app_) << "the GTK fixture did not start: " << TextInputsApp::script();
  }

  // Runs the loop until the condition holds. The bound only stops a hang: the bus may be slow
  // on a loaded machine, and the wait ends as soon as the condition holds.
  bool eventually(const std::function<bool()>& condition) {
    const double deadline = loop_.uptime() + 30.0;
    while (!condition()) {
      if (loop_.uptime() > deadline)
        return false;
      loop_.runUntil(loop_.uptime() + 0.02);
    }
    return true;
  }

  std::optional<Element> focused() {
    const Element application = ax_->applicationElement(app_->pid());
    ax_->setMessagingTimeout(application, 0.5F);
    const auto value = ax_->copyAttributeValue(application, "AXFocusedUIElement");
    const Element* element = value ? value->as<Element>() : nullptr;
    if (element == nullptr)
      return std::nullopt;
    ax_->setMessagingTimeout(*element, 0.3F);
    return *element;
  }

  // The focused element after moving the focus to the named widget.
  Element focusOn(const std::string& widget) {
    EXPECT_TRUE(app_->command("focus " + widget));
    std::optional<Element> element;
    EXPECT_TRUE(eventually([&] {
      element = focused();
      return element && ax_->isEqual(*element, *focused());
    }));
    return element.value_or(nullptr);
  }

  std::optional<std::string> stringValue(const Element& element, std::string_view name) {
    const auto value = ax_->copyAttributeValue(element, name);
    const auto* text = value ? value->as<std::string>() : nullptr;
    return text ? std::optional(*text) : std::nullopt;
  }

  std::optional<bool> boolValue(const Element& element, std::string_view name) {
    const auto value = ax_->copyAttributeValue(element, name);
    const auto* flag = value ? value->as<bool>() : nullptr;
    return flag ? std::optional(*flag) : std::nullopt;
  }

  std::optional<TextRange> selectedRange(const Element& element) {
    const auto value = ax_->copyAttributeValue(element, "AXSelectedTextRange");
    const auto* range = value ? value->as<AXRangeValue>() : nullptr;
    return range ? std::optional(range->range) : std::nullopt;
  }

  std::optional<std::string> stringForRange(const Element& element, TextRange range) {
    const auto value = ax_->copyParameterizedAttributeValue(element, "AXStringForRange",
                                                            AXValue{AXRangeValue{range}});
    const auto* text = value ? value->as<std::string>() : nullptr;
    return text ? std::optional(*text) : std::nullopt;
  }

  GlibRunLoop loop_;
  std::unique_ptr<Accessibility> ax_;
  std::unique_ptr<TextInputsApp> app_;
};

TEST_F(AtspiAccessibilityTest, FocusedInputsReadWithTheirRolesStatesAndSettability) {
  struct Case {
    std::string widget;
    std::string role;
    std::optional<std::string> subrole;
    bool editable;
    bool valueSettable;
  };
  const Case cases[] = {
      {"area", "AXTextArea", std::nullopt, true, true},
      {"entry", "AXTextField", std::nullopt, true, true},
      {"password", "AXTextField", "AXSecureTextField", true, true},
      {"button", "AXButton", std::nullopt, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.widget);
    const Element element = focusOn(c.widget);
    ASSERT_TRUE(element);
    EXPECT_EQ(stringValue(element, "AXRole"), c.role);
    EXPECT_EQ(stringValue(element, "AXSubrole"), c.subrole);
    EXPECT_EQ(boolValue(element, "AXEnabled"), true);
    EXPECT_EQ(boolValue(element, "AXEditable"), c.editable);
    EXPECT_EQ(boolValue(element, "AXReadOnly"), false);
    EXPECT_EQ(ax_->isAttributeSettable(element, "AXValue"), c.valueSettable);
    EXPECT_EQ(ax_->isAttributeSettable(element, "AXSelectedText"), c.valueSettable);
    EXPECT_EQ(ax_->isAttributeSettable(element, "AXRole"), false);
  }
}

TEST_F(AtspiAccessibilityTest, ThePromptSwitchesAccessibilityOnAndTrustFollows) {
  ax_->promptForTrust();
  EXPECT_TRUE(eventually([&] { return ax_->isProcessTrusted(); }));
}

TEST_F(AtspiAccessibilityTest, TwoLookupsOfOneInputAreEqualAndOtherInputsAreNot) {
  const Element area = focusOn("area");
  const auto again = focused();
  ASSERT_TRUE(area && again);
  EXPECT_TRUE(ax_->isEqual(area, *again));
  const Element entry = focusOn("entry");
  EXPECT_FALSE(ax_->isEqual(area, entry));
  EXPECT_FALSE(ax_->isEqual(ax_->applicationElement(app_->pid()), entry));
  EXPECT_TRUE(
      ax_->isEqual(ax_->applicationElement(app_->pid()), ax_->applicationElement(app_->pid())));
}

TEST_F(AtspiAccessibilityTest, SelectionsAndRangesCountUtf16UnitsAroundNonBmpCharacters) {
  struct Case {
    std::string widget;
    int start;
    int end;
    TextRange range;
    std::string selected;
    std::string value;
  };
  const Case cases[] = {
      {"entry", 1, 3, {1, 3}, kEmoji + "y", kEntryText},
      {"area", 2, 5, {3, 3}, "b\nc", kAreaText},
      {"area", 4, 4, {5, 0}, "", kAreaText},  // a caret after the line feed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.widget + " " + std::to_string(c.start) + ".." + std::to_string(c.end));
    const Element element = focusOn(c.widget);
    ASSERT_TRUE(element);
    ASSERT_TRUE(app_->command("select " + c.widget + " " + std::to_string(c.start) + " " +
                              std::to_string(c.end)));
    EXPECT_EQ(selectedRange(element), c.range);
    EXPECT_EQ(stringValue(element, "AXSelectedText"), c.selected);
    EXPECT_EQ(stringValue(element, "AXValue"), c.value);
    const auto count = ax_->copyAttributeValue(element, "AXNumberOfCharacters");
    ASSERT_TRUE(count && count->as<std::int64_t>());
    EXPECT_EQ(*count->as<std::int64_t>(), static_cast<std::int64_t>(c.value == kAreaText ? 7 : 5));
  }
  const Element entry = focusOn("entry");
  EXPECT_EQ(stringForRange(entry, {1, 2}), kEmoji);
  EXPECT_EQ(stringForRange(entry, {0, 5}), kEntryText);
  EXPECT_EQ(stringForRange(entry, {4, 2}), std::nullopt);
  EXPECT_EQ(stringForRange(entry, {-1, 1}), std::nullopt);
}

TEST_F(AtspiAccessibilityTest, EditableTextReplacesTheSelectionOrTheWholeValue) {
  const Element entry = focusOn("entry");
  ASSERT_TRUE(entry);
  ASSERT_TRUE(app_->command("select entry 1 2"));
  EXPECT_TRUE(ax_->setAttributeValue(entry, "AXSelectedText", AXValue{std::string("é" + kEmoji)}));
  EXPECT_TRUE(eventually([&] { return stringValue(entry, "AXValue") == "xé" + kEmoji + "yz"; }));
  EXPECT_TRUE(ax_->setAttributeValue(entry, "AXValue", AXValue{std::string("fresh")}));
  EXPECT_TRUE(eventually([&] { return stringValue(entry, "AXValue") == "fresh"; }));
  EXPECT_FALSE(ax_->setAttributeValue(entry, "AXRole", AXValue{std::string("AXButton")}));
  EXPECT_FALSE(ax_->setAttributeValue(focusOn("button"), "AXValue", AXValue{std::string("x")}));
  // Activation belongs to the window manager; the request is declined, not faked.
  EXPECT_FALSE(
      ax_->setAttributeValue(ax_->applicationElement(app_->pid()), "AXFrontmost", AXValue{true}));
}

TEST_F(AtspiAccessibilityTest, ObserversDeliverFocusAndSelectionChangesOnTheRunLoop) {
  const Element area = focusOn("area");
  ASSERT_TRUE(area);
  std::vector<std::string> received;
  auto observer =
      ax_->createObserver(app_->pid(), [&](const std::string& name) { received.push_back(name); });
  ASSERT_TRUE(observer);
  observer->addNotification(ax_->applicationElement(app_->pid()), "AXFocusedUIElementChanged");
  observer->addNotification(area, "AXSelectedTextChanged");
  observer->addToRunLoop();
  // Events already on their way before registration settle first.
  loop_.runUntil(loop_.uptime() + 0.2);
  received.clear();

  ASSERT_TRUE(app_->command("select area 1 3"));
  EXPECT_TRUE(eventually([&] { return !received.empty(); }));
  EXPECT_EQ(received, std::vector<std::string>(received.size(), "AXSelectedTextChanged"));

  received.clear();
  ASSERT_TRUE(app_->command("focus entry"));
  EXPECT_TRUE(eventually([&] {
    return std::count(received.begin(), received.end(), "AXFocusedUIElementChanged") > 0;
  }));

  // A selection in an input that is not watched says nothing about the watched one.
  received.clear();
  ASSERT_TRUE(app_->command("select entry 0 2"));
  loop_.runUntil(loop_.uptime() + 0.3);
  EXPECT_EQ(std::count(received.begin(), received.end(), "AXSelectedTextChanged"), 0);

  observer->removeFromRunLoop();
  received.clear();
  ASSERT_TRUE(app_->command("focus area"));
  ASSERT_TRUE(app_->command("select area 0 1"));
  loop_.runUntil(loop_.uptime() + 0.3);
  EXPECT_TRUE(received.empty());
}

TEST_F(AtspiAccessibilityTest, AHungApplicationCostsNoMoreThanTheMessagingTimeout) {
  const Element area = focusOn("area");
  ASSERT_TRUE(area);
  ::kill(app_->pid(), SIGSTOP);
  const double before = loop_.uptime();
  const auto value = ax_->copyAttributeValue(area, "AXValue");
  const auto focusedWhileHung = focused();
  const double spent = loop_.uptime() - before;
  ::kill(app_->pid(), SIGCONT);
  EXPECT_FALSE(value);
  EXPECT_FALSE(focusedWhileHung);
  // Two questions at 0.3 and 0.5 seconds; far from libatspi's own 15-second start-up grace.
  EXPECT_LT(spent, 2.5);
}

TEST_F(AtspiAccessibilityTest, AProcessWithoutAnApplicationAnswersNothing) {
  const Element nobody = ax_->applicationElement(0x7FFFFFF0);
  EXPECT_FALSE(ax_->copyAttributeValue(nobody, "AXFocusedUIElement"));
  EXPECT_FALSE(ax_->isAttributeSettable(nobody, "AXValue"));
  EXPECT_FALSE(ax_->isEqual(nobody, nobody));
}

}  // namespace
}  // namespace caretlink
