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

bool X11Keyboard::postPaste(Pid pid) {
  if (!xtest_ || v_ == 0 || control_ == 0)
    return false;
  // X11 delivers keys to the focused window: type only into the process that has it.
  if (workspace_.activePid() != pid)
    return true;
  Display* display = connection_.display();
  const std::vector<KeyCode> released = heldModifiers();
  for (KeyCode code : released)
    XTestFakeKeyEvent(display, code, False, CurrentTime);
  XTestFakeKeyEvent(display, control_, True, CurrentTime);
  XTestFakeKeyEvent(display, v_, True, CurrentTime);
  XSync(display, False);
  XTestFakeKeyEvent(display, v_, False, CurrentTime);
  XTestFakeKeyEvent(display, control_, False, CurrentTime);
  for (KeyCode code : released)
    XTestFakeKeyEvent(display, code, True, CurrentTime);
  XSync(display, False);
  return true;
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
