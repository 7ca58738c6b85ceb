// Handing the clipboard to a clipboard manager before exit (ICCCM 2.6.3 and freedesktop's
// clipboard manager convention). On X11 the clipboard's content lives in the process that
// owns the selection; after a restore that is us, so an exit would empty the user's clipboard
// unless a manager copies the content first.
//
// Threading: main thread, at exit.
#pragma once

#include <X11/Xlib.h>

#include "caretlink/platform/linux/x11_connection.h"
#include "caretlink/platform/linux/x11_selection_owner.h"

namespace caretlink {

// When `owner` owns its selection and serves data, asks the owner of CLIPBOARD_MANAGER (if any)
// to convert SAVE_TARGETS, naming the targets we serve in the request's property, and keeps
// serving the manager's requests (INCR included) until it answers or `seconds` pass. True when
// the manager confirmed that it saved the content.
bool handOffToClipboardManager(X11Connection& connection, X11SelectionOwner& owner, double seconds);

}  // namespace caretlink
