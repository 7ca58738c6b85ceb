#include "caretlink/platform/linux/x11_clipboard_manager_handoff.h"

#include <X11/Xatom.h>

#include <vector>

namespace caretlink {

bool handOffToClipboardManager(X11Connection& connection, X11SelectionOwner& owner,
                               double seconds) {
  connection.processPending();
  if (!owner.owns() || owner.dataTargets().empty())
    return false;
  Display* display = connection.display();
  const Atom manager = connection.atom("CLIPBOARD_MANAGER");
  if (XGetSelectionOwner(display, manager) == None)
    return false;

  const Atom saveTargets = connection.atom("SAVE_TARGETS");
  const Atom property = connection.atom("_CARETLINK_SAVE_TARGETS");
  std::vector<long> targets;
  for (Atom target : owner.dataTargets())
    targets.push_back(static_cast<long>(target));
  XChangeProperty(display, connection.window(), property, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(targets.data()),
                  static_cast<int>(targets.size()));
  const Time time = connection.serverTime();
  XConvertSelection(display, manager, saveTargets, property, connection.window(), time);
  XFlush(display);

  // The manager now asks us for the targets (often with MULTIPLE); waitForEvent dispatches
  // those requests to the owner while it waits for the manager's answer.
  const Window window = connection.window();
  const auto answer = connection.waitForEvent(
      [&](const XEvent& e) {
        return e.type == SelectionNotify && e.xselection.requestor == window &&
               e.xselection.selection == manager && e.xselection.target == saveTargets;
      },
      X11Connection::now() + seconds);
  XDeleteProperty(display, window, property);
  XFlush(display);
  return answer && answer->xselection.property != None;
}

}  // namespace caretlink
