// The keyboard activity probe: reports whether any key is pressed within four seconds.
#pragma once

#include <functional>
#include <string_view>

#include "caretlink/platform/keyboard.h"

namespace caretlink {

struct ProbeClock {
  std::function<double()> uptime;             // monotonic seconds
  std::function<void(double seconds)> sleep;  // blocks the calling thread
};

// Returns once the probe is done; writes "activity\n" through `write` when a key was pressed.
void runProbe(Keyboard& keyboard, const ProbeClock& clock,
              const std::function<void(std::string_view)>& write);

// A clock on the system's monotonic time.
ProbeClock systemProbeClock();

}  // namespace caretlink
