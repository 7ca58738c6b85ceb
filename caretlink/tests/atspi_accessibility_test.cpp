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
#include "caretlink/tests/vocabulary_printers.h"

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
    const auto value = ax_->readAttribute(application, Attribute::kFocusedElement);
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

  template <typename T>
  std::optional<T> typedValue(const Element& element, Attribute name) {
    const auto value = ax_->readAttribute(element, name);
    const auto* typed = value ? value->as<T>() : nullptr;
    return typed ? std::optional(*typed) : std::nullopt;
  }

  std::optional<std::string> stringValue(const Element& element, Attribute name) {
    const auto value = ax_->readAttribute(element, name);
    const auto* text = value ? value->as<std::string>() : nullptr;
    return text ? std::optional(*text) : std::nullopt;
  }

  std::optional<bool> boolValue(const Element& element, Attribute name) {
    const auto value = ax_->readAttribute(element, name);
    const auto* flag = value ? value->as<bool>() : nullptr;
    return flag ? std::optional(*flag) : std::nullopt;
  }

  std::optional<TextRange> selectedRange(const Element& element) {
    const auto value = ax_->readAttribute(element, Attribute::kSelectedTextRange);
    const auto* range = value ? value->as<TextRange>() : nullptr;
    return range ? std::optional(*range) : std::nullopt;
  }

  std::optional<std::string> stringForRange(const Element& element, TextRange range) {
    const auto value = ax_->readParameterized(element, ParameterizedAttribute::kStringForRange,
                                              AttributeValue{range});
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
    Role role;
    std::optional<Subrole> subrole;
    bool editable;
    bool valueSettable;
  };
  const Case cases[] = {
      {"area", Role::kTextArea, std::nullopt, true, true},
      {"entry", Role::kTextField, std::nullopt, true, true},
      {"password", Role::kTextField, Subrole::kSecureTextField, true, true},
      {"button", Role::kButton, std::nullopt, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.widget);
    const Element element = focusOn(c.widget);
    ASSERT_TRUE(element);
    EXPECT_EQ(typedValue<Role>(element, Attribute::kRole), c.role);
    EXPECT_EQ(typedValue<Subrole>(element, Attribute::kSubrole), c.subrole);
    EXPECT_EQ(boolValue(element, Attribute::kEnabled), true);
    EXPECT_EQ(boolValue(element, Attribute::kEditable), c.editable);
    EXPECT_EQ(boolValue(element, Attribute::kReadOnly), false);
    EXPECT_EQ(ax_->isAttributeSettable(element, Attribute::kValue), c.valueSettable);
    EXPECT_EQ(ax_->isAttributeSettable(element, Attribute::kSelectedText), c.valueSettable);
    EXPECT_EQ(ax_->isAttributeSettable(element, Attribute::kRole), false);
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
    EXPECT_EQ(stringValue(element, Attribute::kSelectedText), c.selected);
    EXPECT_EQ(stringValue(element, Attribute::kValue), c.value);
    const auto count = ax_->readAttribute(element, Attribute::kNumberOfCharacters);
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
  EXPECT_TRUE(ax_->writeAttribute(entry, Attribute::kSelectedText,
                                  AttributeValue{std::string("é" + kEmoji)}));
  EXPECT_TRUE(
      eventually([&] { return stringValue(entry, Attribute::kValue) == "xé" + kEmoji + "yz"; }));
  EXPECT_TRUE(ax_->writeAttribute(entry, Attribute::kValue, AttributeValue{std::string("fresh")}));
  EXPECT_TRUE(eventually([&] { return stringValue(entry, Attribute::kValue) == "fresh"; }));
  EXPECT_FALSE(ax_->writeAttribute(entry, Attribute::kRole, AttributeValue{Role::kButton}));
  EXPECT_FALSE(
      ax_->writeAttribute(focusOn("button"), Attribute::kValue, AttributeValue{std::string("x")}));
  // An application element has no text to write.
  EXPECT_FALSE(ax_->writeAttribute(ax_->applicationElement(app_->pid()), Attribute::kValue,
                                   AttributeValue{std::string("x")}));
}

TEST_F(AtspiAccessibilityTest, ObserversDeliverFocusAndSelectionChangesOnTheRunLoop) {
  const Element area = focusOn("area");
  ASSERT_TRUE(area);
  std::vector<Notification> received;
  auto observer =
      ax_->createObserver(app_->pid(), [&](Notification name) { received.push_back(name); });
  ASSERT_TRUE(observer);
  observer->addNotification(ax_->applicationElement(app_->pid()),
                            Notification::kFocusedElementChanged);
  observer->addNotification(area, Notification::kSelectedTextChanged);
  observer->addToRunLoop();
  // Events already on their way before registration settle first.
  loop_.runUntil(loop_.uptime() + 0.2);
  received.clear();

  ASSERT_TRUE(app_->command("select area 1 3"));
  EXPECT_TRUE(eventually([&] { return !received.empty(); }));
  EXPECT_EQ(received,
            std::vector<Notification>(received.size(), Notification::kSelectedTextChanged));

  received.clear();
  ASSERT_TRUE(app_->command("focus entry"));
  EXPECT_TRUE(eventually([&] {
    return std::count(received.begin(), received.end(), Notification::kFocusedElementChanged) > 0;
  }));

  // A selection in an input that is not watched says nothing about the watched one.
  received.clear();
  ASSERT_TRUE(app_->command("select entry 0 2"));
  loop_.runUntil(loop_.uptime() + 0.3);
  EXPECT_EQ(std::count(received.begin(), received.end(), Notification::kSelectedTextChanged), 0);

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
  const auto value = ax_->readAttribute(area, Attribute::kValue);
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
  EXPECT_FALSE(ax_->readAttribute(nobody, Attribute::kFocusedElement));
  EXPECT_FALSE(ax_->isAttributeSettable(nobody, Attribute::kValue));
  EXPECT_FALSE(ax_->isEqual(nobody, nobody));
}

}  // namespace
}  // namespace caretlink
