// Scripted keyboard: secure input, event creation that can fail, a log of posted events and
// a hook that lets the receiving application react, and the key-press counter.
#pragma once

#include <atomic>
#include <functional>
#include <utility>
#include <vector>

#include "caretlink/platform/keyboard.h"

namespace caretlink::sim {

class SimKeyboard final : public Keyboard {
 public:
  bool secureInput = false;
  bool failEventCreation = false;
  std::vector<std::pair<Pid, KeyEvent>> posted;
  std::function<void(Pid, const KeyEvent&)> onPosted;
  std::atomic<std::uint32_t> keyPresses{0};

  bool isSecureEventInputEnabled() override { return secureInput; }
  std::optional<KeyEvent> createKeyboardEvent(std::uint16_t virtualKey, bool keyDown) override;
  void postToPid(Pid pid, const KeyEvent& event) override;
  std::uint32_t keyDownCounter() override { return keyPresses.load(); }
};

}  // namespace caretlink::sim
