// The keyboard port on X11.
//
// - Keystroke: the paste key (virtual key 9, V on the ANSI layout) is Ctrl+V typed through
//   XTest. X11 cannot send a key to one process, so the keys are typed only while the process
//   owns the active window; other events are dropped. On key-down the modifiers the user holds
//   are released, then Control_L and the key of "v" are pressed; on key-up they are released
//   and the user's modifiers pressed again, so the user's keyboard state is what it was.
// - Secure input: another client holds an active keyboard grab (a password prompt, a screen
//   locker, a menu). Tested by grabbing the keyboard on the root window: AlreadyGrabbed or
//   GrabFrozen means another client holds it; a successful grab is released at once.
// - Key-down counter: XInput2 raw key presses of the master keyboards, selected on the root
//   window the first time the counter is read and counted when it is read again.
//
// Threading: main thread (the probe's thread in probe mode).
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "caretlink/platform/keyboard.h"
#include "caretlink/platform/linux/x11_connection.h"
#include "caretlink/platform/linux/x11_workspace.h"

namespace caretlink {

class X11Keyboard final : public Keyboard {
 public:
  X11Keyboard(X11Connection& connection, X11Workspace& workspace);

  bool isSecureEventInputEnabled() override;
  std::optional<KeyEvent> createKeyboardEvent(std::uint16_t virtualKey, bool keyDown) override;
  void postToPid(Pid pid, const KeyEvent& event) override;
  std::uint32_t keyDownCounter() override;

 private:
  bool onEvent(XEvent& event);
  std::vector<KeyCode> heldModifiers();

  X11Connection& connection_;
  X11Workspace& workspace_;
  bool xtest_ = false;
  int xiOpcode_ = -1;
  bool rawKeysSelected_ = false;
  std::uint32_t keyDowns_ = 0;
  KeyCode control_ = 0;
  KeyCode v_ = 0;
  // Between key-down and key-up: what we pressed, and the user's modifiers we released.
  bool pressed_ = false;
  bool usedControl_ = false;
  std::vector<KeyCode> released_;
};

}  // namespace caretlink
