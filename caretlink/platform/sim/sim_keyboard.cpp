#include "caretlink/platform/sim/sim_keyboard.h"

namespace caretlink::sim {

bool SimKeyboard::postPaste(Pid pid) {
  if (failEventCreation)
    return false;
  for (const bool keyDown : {true, false}) {
    const SimKeyEvent event{keyDown};
    posted.emplace_back(pid, event);
    if (onPosted)
      onPosted(pid, event);
  }
  return true;
}

}  // namespace caretlink::sim
