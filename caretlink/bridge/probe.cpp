#include "caretlink/bridge/probe.h"

#include <chrono>
#include <cstdint>
#include <thread>

namespace caretlink {

namespace {
constexpr double kProbeWindow = 4.0;
constexpr double kProbePollInterval = 0.04;
}  // namespace

void runProbe(Keyboard& keyboard, const ProbeClock& clock,
              const std::function<void(std::string_view)>& write) {
  const std::uint32_t baseline = keyboard.keyDownCounter();
  const double deadline = clock.uptime() + kProbeWindow;
  for (;;) {
    if (clock.uptime() >= deadline)
      return;
    clock.sleep(kProbePollInterval);
    if (keyboard.keyDownCounter() != baseline) {
      write("activity\n");
      return;
    }
  }
}

ProbeClock systemProbeClock() {
  return ProbeClock{
      [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
      },
      [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); },
  };
}

}  // namespace caretlink
