#include "caretlink/platform/linux/wayland_keyboard.h"

namespace caretlink {

bool WaylandKeyboard::postPaste(Pid pid) {
  if (!keyboard_ || !workspace_.mapsWindowsToProcesses())
    return false;
  // The compositor gives the keys to the focused client: type only into the process that has it.
  if (workspace_.activePid() != pid)
    return true;
  return keyboard_->tap(KeyChord::kPaste);
}

}  // namespace caretlink
