// caretlink --diagnose: checks, for a person, each piece of the desktop that capturing and
// pasting need, and says what to do about each one that is missing: the display (X11, or a
// Wayland session), the session and accessibility buses, whether accessibility is switched on,
// which running applications expose an accessibility tree, the clipboard's owner and manager,
// and keyboard injection. Only reads: it changes no setting and takes no selection.
#pragma once

#include <ostream>

namespace caretlink {

// Writes the report; true when every piece a paste needs is there.
bool diagnoseDesktop(std::ostream& out);

}  // namespace caretlink
