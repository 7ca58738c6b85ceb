// The answers of a desktop that cannot be reached (no display, no accessibility bus): not
// trusted, no frontmost application, no clipboard, no key events. The request loop still
// answers every request honestly with them.
#pragma once

#include "caretlink/platform/accessibility.h"
#include "caretlink/platform/keyboard.h"
#include "caretlink/platform/pasteboard.h"
#include "caretlink/platform/workspace.h"

namespace caretlink {

class UnavailableAccessibility final : public Accessibility {
 public:
  bool isProcessTrusted() override { return false; }
  void promptForTrust() override {}
  Element applicationElement(Pid pid) override;
  void setMessagingTimeout(const Element&, float) override {}
  std::optional<AttributeValue> readAttribute(const Element&, Attribute) override {
    return std::nullopt;
  }
  std::optional<AttributeValue> readParameterized(const Element&, ParameterizedAttribute,
                                                  const AttributeValue&) override {
    return std::nullopt;
  }
  std::optional<bool> isAttributeSettable(const Element&, Attribute) override {
    return std::nullopt;
  }
  bool writeAttribute(const Element&, Attribute, const AttributeValue&) override { return false; }
  bool isEqual(const Element& a, const Element& b) override { return a && a == b; }
  std::unique_ptr<AccessibilityObserver> createObserver(Pid, NotificationCallback) override {
    return {};
  }
};

// No clipboard: the revision never moves, there is nothing to read, and writes fail.
class UnavailablePasteboard final : public Pasteboard {
 public:
  std::int64_t changeCount() override { return 0; }
  std::optional<PasteboardItems> pasteboardItems() override { return std::nullopt; }
  std::int64_t clearContents() override { return 0; }
  bool writeObjects(const NewPasteboardItems&) override { return false; }
  const PasteboardTypes& types() const override;
};

class UnavailableWorkspace final : public Workspace {
 public:
  std::optional<RunningApplication> frontmostApplication() override { return std::nullopt; }
  std::optional<RunningApplication> runningApplication(Pid) override { return std::nullopt; }
  void activate(Pid) override {}
  void setActivationHandler(ActivationHandler) override {}
};

class UnavailableKeyboard final : public Keyboard {
 public:
  bool isSecureEventInputEnabled() override { return false; }
  bool postPaste(Pid) override { return false; }
  std::uint32_t keyDownCounter() override { return 0; }
};

}  // namespace caretlink
