// The keyboard port: synthetic key events posted to one process, the secure-input state,
// and the session's key-press counter.
#pragma once

#include <cstdint>
#include <optional>

#include "caretlink/platform/types.h"

namespace caretlink {

// A keyboard event ready to post. Created only by the port, so that a platform that cannot
// synthesise events can say so.
struct KeyEvent {
  std::uint16_t virtualKey = 0;
  bool keyDown = false;
  std::uint64_t flags = 0;
};

constexpr std::uint16_t kVirtualKeyV = 9;             // the key labelled V on the ANSI layout
constexpr std::uint64_t kCommandModifier = 0x100000;  // Command and no other modifier

class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // True while some process has secure keyboard entry on (a password field, for instance).
  virtual bool isSecureEventInputEnabled() = 0;

  // Absent when the platform cannot create keyboard events.
  virtual std::optional<KeyEvent> createKeyboardEvent(std::uint16_t virtualKey, bool keyDown) = 0;
  // Delivers the event to that process only, with exactly the event's modifiers.
  virtual void postToPid(Pid pid, const KeyEvent& event) = 0;

  // Key presses in the user's session so far; changes whenever a key is pressed. Any thread.
  virtual std::uint32_t keyDownCounter() = 0;
};

}  // namespace caretlink
