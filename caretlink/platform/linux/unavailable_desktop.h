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
  std::optional<AXValue> copyAttributeValue(const Element&, std::string_view) override {
    return std::nullopt;
  }
  std::optional<AXValue> copyParameterizedAttributeValue(const Element&, std::string_view,
                                                         const AXValue&) override {
    return std::nullopt;
  }
  std::optional<bool> isAttributeSettable(const Element&, std::string_view) override {
    return std::nullopt;
  }
  bool setAttributeValue(const Element&, std::string_view, const AXValue&) override {
    return false;
  }
  bool isEqual(const Element& a, const Element& b) override { return a && a == b; }
  std::unique_ptr<AXObserver> createObserver(Pid, AXObserverCallback) override { return {}; }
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
  std::optional<KeyEvent> createKeyboardEvent(std::uint16_t, bool) override { return std::nullopt; }
  void postToPid(Pid, const KeyEvent&) override {}
  std::uint32_t keyDownCounter() override { return 0; }
};

}  // namespace caretlink
