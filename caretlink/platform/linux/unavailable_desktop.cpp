#include "caretlink/platform/linux/unavailable_desktop.h"

#include "caretlink/platform/linux/clipboard_types.h"

namespace caretlink {

namespace {
// A handle that no call can answer for.
class DetachedElement final : public ElementHandle {};
}  // namespace

Element UnavailableAccessibility::applicationElement(Pid) {
  return std::make_shared<DetachedElement>();
}

const PasteboardTypes& UnavailablePasteboard::types() const {
  return x11PasteboardTypes();
}

}  // namespace caretlink
