#include "caretlink/platform/linux/x11_keyboard.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>

namespace caretlink {

X11Keyboard::X11Keyboard(X11Connection& connection, X11Workspace& workspace)
    : connection_(connection), workspace_(workspace) {
  Display* display = connection_.display();
  int event = 0, error = 0, major = 0, minor = 0;
  xtest_ = XTestQueryExtension(display, &event, &error, &major, &minor);
  control_ = XKeysymToKeycode(display, XK_Control_L);
  v_ = XKeysymToKeycode(display, XK_v);

  int opcode = 0;
  if (XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) {
    int xiMajor = 2, xiMinor = 0;
    if (XIQueryVersion(display, &xiMajor, &xiMinor) == Success)
      xiOpcode_ = opcode;
  }
  connection_.addListener([this](XEvent& e) { return onEvent(e); });
}

bool X11Keyboard::onEvent(XEvent& event) {
  if (event.type != GenericEvent || event.xcookie.extension != xiOpcode_)
    return false;
  if (event.xcookie.evtype == XI_RawKeyPress)
    ++keyDowns_;
  return true;
}

bool X11Keyboard::isSecureEventInputEnabled() {
  Display* display = connection_.display();
  const int result =
      XGrabKeyboard(display, connection_.root(), False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (result == GrabSuccess) {
    XUngrabKeyboard(display, CurrentTime);
    XFlush(display);
    return false;
  }
  return result == AlreadyGrabbed || result == GrabFrozen;
}

std::optional<KeyEvent> X11Keyboard::createKeyboardEvent(std::uint16_t virtualKey, bool keyDown) {
  if (!xtest_ || virtualKey != kVirtualKeyV || v_ == 0 || control_ == 0)
    return std::nullopt;
  return KeyEvent{virtualKey, keyDown, 0};
}

std::vector<KeyCode> X11Keyboard::heldModifiers() {
  Display* display = connection_.display();
  char keys[32] = {};
  XQueryKeymap(display, keys);
  std::vector<KeyCode> held;
  XModifierKeymap* map = XGetModifierMapping(display);
  if (!map)
    return held;
  for (int i = 0; i < 8 * map->max_keypermod; ++i) {
    const KeyCode code = map->modifiermap[i];
    if (code != 0 && (keys[code / 8] & (1 << (code % 8))) &&
        std::find(held.begin(), held.end(), code) == held.end())
      held.push_back(code);
  }
  XFreeModifiermap(map);
  return held;
}

void X11Keyboard::postToPid(Pid pid, const KeyEvent& event) {
  Display* display = connection_.display();
  const bool command = (event.flags & kCommandModifier) != 0;
  if (event.keyDown) {
    // X11 delivers keys to the focused window: type only into the process that has it.
    if (pressed_ || workspace_.activePid() != pid)
      return;
    released_ = heldModifiers();
    for (KeyCode code : released_)
      XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (command)
      XTestFakeKeyEvent(display, control_, True, CurrentTime);
    XTestFakeKeyEvent(display, v_, True, CurrentTime);
    pressed_ = true;
    usedControl_ = command;
  } else {
    // The release always follows a press we made, wherever focus went meanwhile.
    if (!pressed_)
      return;
    XTestFakeKeyEvent(display, v_, False, CurrentTime);
    if (usedControl_)
      XTestFakeKeyEvent(display, control_, False, CurrentTime);
    for (KeyCode code : released_)
      XTestFakeKeyEvent(display, code, True, CurrentTime);
    released_.clear();
    pressed_ = false;
  }
  XSync(display, False);
}

std::uint32_t X11Keyboard::keyDownCounter() {
  Display* display = connection_.display();
  if (xiOpcode_ >= 0 && !rawKeysSelected_) {
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(display, connection_.root(), &mask, 1);
    XSync(display, False);
    rawKeysSelected_ = true;
  }
  connection_.processPending();
  return keyDowns_;
}

}  // namespace caretlink
