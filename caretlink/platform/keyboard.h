// The keyboard port: the paste keystroke posted to one process, the secure-input state, and
// the session's key-press counter.
#pragma once

#include <cstdint>

#include "caretlink/platform/types.h"

namespace caretlink {

class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // True while some process has secure keyboard entry on (a password field, for instance).
  // Main thread.
  virtual bool isSecureEventInputEnabled() = 0;

  // Posts the platform's paste chord (Command+V, Ctrl+V, …: the backend knows which), key down
  // then key up, to that process only, with no modifier the user happens to hold. Returns
  // false when the platform cannot synthesise the keystroke; a keystroke the platform drops
  // because the process lost the keyboard focus meanwhile still counts as posted. Main thread.
  virtual bool postPaste(Pid pid) = 0;

  // Key presses in the user's session so far; changes whenever a key is pressed. Any thread.
  virtual std::uint32_t keyDownCounter() = 0;
};

}  // namespace caretlink
