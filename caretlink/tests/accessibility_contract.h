// What every accessibility backend must do: an application's focused element is found and
// reads with its role, subrole and states; selections and text are counted in UTF-16 code
// units, also around characters outside the Basic Multilingual Plane; two lookups of one
// element are equal and other elements are not; observers report selection and focus changes
// on the run loop, and nothing once removed from it.
// Instantiate with INSTANTIATE_TYPED_TEST_SUITE_P(Backend, AccessibilityContract, Traits),
// where Traits::makeTextInputs() starts the scene below (or returns null to skip).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "caretlink/platform/accessibility.h"
#include "caretlink/tests/vocabulary_printers.h"

namespace caretlink::testing {

// An application with four widgets: "area" (a multi-line text input holding kAreaText),
// "entry" (a one-line text input holding kEntryText), "password" and "button".
class TextInputsScene {
 public:
  static inline const std::string kEmoji = "\xF0\x9F\x98\x80";  // one character, two units
  static inline const std::string kAreaText = "a" + kEmoji + "b\ncd";
  static inline const std::string kEntryText = "x" + kEmoji + "yz";

  virtual ~TextInputsScene() = default;
  virtual Accessibility& accessibility() = 0;
  virtual Pid pid() = 0;
  // The user moves the focus, or selects characters [start, end) (counted in characters).
  virtual bool focus(const std::string& widget) = 0;
  virtual bool select(const std::string& widget, int start, int end) = 0;
  // Serves the run loop until the condition holds or the time passes.
  virtual bool pumpUntil(const std::function<bool()>& condition, double seconds) = 0;
};

template <typename Traits>
class AccessibilityContract : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_ = Traits::makeTextInputs();
    if (!scene_)
      GTEST_SKIP() << Traits::kSkipReason;
  }

  Accessibility& ax() { return scene_->accessibility(); }

  std::optional<Element> focused() {
    const Element application = ax().applicationElement(scene_->pid());
    ax().setMessagingTimeout(application, 0.5F);
    const auto value = ax().readAttribute(application, Attribute::kFocusedElement);
    const Element* element = value ? value->template as<Element>() : nullptr;
    if (element == nullptr || !*element)
      return std::nullopt;
    ax().setMessagingTimeout(*element, 0.3F);
    return *element;
  }

  Element focusOn(const std::string& widget) {
    EXPECT_TRUE(scene_->focus(widget));
    std::optional<Element> element;
    EXPECT_TRUE(scene_->pumpUntil(
        [&] {
          element = focused();
          const auto again = focused();
          return element && again && ax().isEqual(*element, *again);
        },
        2));
    return element.value_or(nullptr);
  }

  template <typename T>
  std::optional<T> read(const Element& element, Attribute attribute) {
    const auto value = ax().readAttribute(element, attribute);
    const T* typed = value ? value->template as<T>() : nullptr;
    return typed ? std::optional<T>(*typed) : std::nullopt;
  }

  std::unique_ptr<TextInputsScene> scene_;
};

TYPED_TEST_SUITE_P(AccessibilityContract);

TYPED_TEST_P(AccessibilityContract, FocusedInputsReadWithRolesStatesAndSettability) {
  struct Case {
    std::string widget;
    Role role;
    std::optional<Subrole> subrole;
    bool settable;
  } const cases[] = {
      {"area", Role::kTextArea, std::nullopt, true},
      {"entry", Role::kTextField, std::nullopt, true},
      {"password", Role::kTextField, Subrole::kSecureTextField, true},
      {"button", Role::kButton, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.widget);
    const Element element = this->focusOn(c.widget);
    ASSERT_TRUE(element);
    EXPECT_EQ(this->template read<Role>(element, Attribute::kRole), c.role);
    EXPECT_EQ(this->template read<Subrole>(element, Attribute::kSubrole), c.subrole);
    EXPECT_EQ(this->template read<bool>(element, Attribute::kEnabled), true);
    EXPECT_EQ(this->ax().isAttributeSettable(element, Attribute::kValue), c.settable);
  }
}

TYPED_TEST_P(AccessibilityContract, SelectionsAndTextCountUtf16Units) {
  const Element area = this->focusOn("area");
  ASSERT_TRUE(area);
  ASSERT_TRUE(this->scene_->select("area", 2, 5));
  EXPECT_TRUE(this->scene_->pumpUntil(
      [&] {
        return this->template read<TextRange>(area, Attribute::kSelectedTextRange) ==
               TextRange{3, 3};
      },
      2));
  EXPECT_EQ(this->template read<std::string>(area, Attribute::kSelectedText), "b\nc");
  EXPECT_EQ(this->template read<std::string>(area, Attribute::kValue), TextInputsScene::kAreaText);
  EXPECT_EQ(this->template read<std::int64_t>(area, Attribute::kNumberOfCharacters), 7);
  const auto slice = this->ax().readParameterized(area, ParameterizedAttribute::kStringForRange,
                                                  AttributeValue{TextRange{1, 2}});
  ASSERT_TRUE(slice && slice->template as<std::string>());
  EXPECT_EQ(*slice->template as<std::string>(), TextInputsScene::kEmoji);
  EXPECT_FALSE(this->ax().readParameterized(area, ParameterizedAttribute::kStringForRange,
                                            AttributeValue{TextRange{6, 2}}));
}

TYPED_TEST_P(AccessibilityContract, TwoLookupsOfOneInputAreEqualAndOthersAreNot) {
  const Element area = this->focusOn("area");
  const auto again = this->focused();
  ASSERT_TRUE(area && again);
  EXPECT_TRUE(this->ax().isEqual(area, *again));
  const Element entry = this->focusOn("entry");
  EXPECT_FALSE(this->ax().isEqual(area, entry));
  EXPECT_FALSE(this->ax().isEqual(this->ax().applicationElement(this->scene_->pid()), entry));
}

TYPED_TEST_P(AccessibilityContract, ObserversReportSelectionAndFocusChangesWhileInTheRunLoop) {
  const Element area = this->focusOn("area");
  ASSERT_TRUE(area);
  std::vector<Notification> received;
  auto observer = this->ax().createObserver(
      this->scene_->pid(), [&](Notification notification) { received.push_back(notification); });
  ASSERT_TRUE(observer);
  observer->addNotification(this->ax().applicationElement(this->scene_->pid()),
                            Notification::kFocusedElementChanged);
  observer->addNotification(area, Notification::kSelectedTextChanged);
  observer->addToRunLoop();
  this->scene_->pumpUntil([] { return false; }, 0.2);
  received.clear();

  ASSERT_TRUE(this->scene_->select("area", 1, 3));
  EXPECT_TRUE(this->scene_->pumpUntil([&] { return !received.empty(); }, 2));
  EXPECT_EQ(received,
            std::vector<Notification>(received.size(), Notification::kSelectedTextChanged));

  received.clear();
  ASSERT_TRUE(this->scene_->focus("entry"));
  EXPECT_TRUE(this->scene_->pumpUntil(
      [&] {
        return std::count(received.begin(), received.end(), Notification::kFocusedElementChanged) >
               0;
      },
      2));

  observer->removeFromRunLoop();
  received.clear();
  ASSERT_TRUE(this->scene_->focus("area"));
  ASSERT_TRUE(this->scene_->select("area", 0, 1));
  this->scene_->pumpUntil([] { return false; }, 0.3);
  EXPECT_TRUE(received.empty());
}

REGISTER_TYPED_TEST_SUITE_P(AccessibilityContract, FocusedInputsReadWithRolesStatesAndSettability,
                            SelectionsAndTextCountUtf16Units,
                            TwoLookupsOfOneInputAreEqualAndOthersAreNot,
                            ObserversReportSelectionAndFocusChangesWhileInTheRunLoop);

}  // namespace caretlink::testing
