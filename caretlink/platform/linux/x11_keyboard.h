// The keyboard port on X11.
//
// - Paste keystroke: Ctrl+V typed through XTest. X11 cannot send a key to one process, so the
//   keys are typed only while the process owns the active window; otherwise the keystroke is
//   dropped. The modifiers the user holds are released, Control_L and the key of "v" pressed
//   and released, and the user's modifiers pressed again, so the user's keyboard state is
//   what it was.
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
#include <vector>

#include "caretlink/platform/keyboard.h"
#include "caretlink/platform/linux/x11_connection.h"
#include "caretlink/platform/linux/x11_workspace.h"

namespace caretlink {

class X11Keyboard final : public Keyboard {
 public:
  X11Keyboard(X11Connection& connection, X11Workspace& workspace);

  bool isSecureEventInputEnabled() override;
  bool postPaste(Pid pid) override;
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
};

}  // namespace caretlink
