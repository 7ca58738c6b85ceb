#include <gtest/gtest.h>

#include "caretlink/bridge/probe.h"
#include "caretlink/platform/sim/sim_keyboard.h"

namespace caretlink::testing {
namespace {

// The probe on a scripted clock: each sleep moves time, and a key may be pressed at a moment.
struct ScriptedProbe {
  sim::SimKeyboard keyboard;
  double now = 50.0;
  std::optional<double> keyAt;
  std::string written;
  int sleeps = 0;

  double run() {
    const double start = now;
    runProbe(keyboard,
             ProbeClock{[this] { return now; },
                        [this](double seconds) {
                          ++sleeps;
                          now += seconds;
                          if (keyAt && now >= *keyAt)
                            keyboard.keyPresses++;
                        }},
             [this](std::string_view text) { written += text; });
    return now - start;
  }
};

TEST(Probe, ReportsTheFirstKeyWithinOnePoll) {
  ScriptedProbe probe;
  probe.keyAt = 51.0;
  const double elapsed = probe.run();
  EXPECT_EQ(probe.written, "activity\n");
  EXPECT_NEAR(elapsed, 1.0, 0.041);
}

TEST(Probe, EndsSilentlyAfterFourSeconds) {
  ScriptedProbe probe;
  const double elapsed = probe.run();
  EXPECT_EQ(probe.written, "");
  EXPECT_GE(elapsed, 4.0);
  EXPECT_LT(elapsed, 4.041);
}

}  // namespace
}  // namespace caretlink::testing
