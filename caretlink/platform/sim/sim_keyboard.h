// Scripted keyboard: secure input, a paste keystroke that can fail, a log of posted events and
// a hook that lets the receiving application react, and the key-press counter.
#pragma once

#include <atomic>
#include <functional>
#include <utility>
#include <vector>

#include "caretlink/platform/keyboard.h"

namespace caretlink::sim {

// One key event of the paste chord, as the receiving application sees it.
struct SimKeyEvent {
  bool keyDown = false;
  bool operator==(const SimKeyEvent&) const = default;
};

class SimKeyboard final : public Keyboard {
 public:
  bool secureInput = false;
  bool failEventCreation = false;
  // Every paste is two events, key down then key up.
  std::vector<std::pair<Pid, SimKeyEvent>> posted;
  std::function<void(Pid, const SimKeyEvent&)> onPosted;
  std::atomic<std::uint32_t> keyPresses{0};

  bool isSecureEventInputEnabled() override { return secureInput; }
  bool postPaste(Pid pid) override;
  std::uint32_t keyDownCounter() override { return keyPresses.load(); }
};

}  // namespace caretlink::sim
