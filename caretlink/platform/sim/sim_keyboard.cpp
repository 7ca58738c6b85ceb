#include "caretlink/platform/sim/sim_keyboard.h"

namespace caretlink::sim {

std::optional<KeyEvent> SimKeyboard::createKeyboardEvent(std::uint16_t virtualKey, bool keyDown) {
  if (failEventCreation)
    return std::nullopt;
  return KeyEvent{virtualKey, keyDown, 0};
}

void SimKeyboard::postToPid(Pid pid, const KeyEvent& event) {
  posted.emplace_back(pid, event);
  if (onPosted)
    onPosted(pid, event);
}

}  // namespace caretlink::sim
