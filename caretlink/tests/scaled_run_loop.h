// A run loop whose clocks run a fixed number of times faster (scale above 1) or slower (below 1)
// than the loop it drives, so that a test can stretch a delivery's 1.5 s wait until a signal
// sent at leisure still falls inside it. Every duration the logic asks for is divided by the
// scale before it reaches the inner loop, so the order of timers, slices and waits stays
// exactly as it is at real speed.
#pragma once

#include <functional>
#include <utility>

#include "caretlink/platform/run_loop.h"

namespace caretlink::testing {

class ScaledRunLoop final : public RunLoop {
 public:
  ScaledRunLoop(RunLoop& inner, double scale)
      : inner_(inner),
        scale_(scale),
        startUptime_(inner.uptime()),
        startWallClock_(inner.wallClock()) {}

  double scale() const { return scale_; }

  double uptime() override { return inner_.uptime() * scale_; }
  double wallClock() override {
    return startWallClock_ + (inner_.uptime() - startUptime_) * scale_;
  }
  void runUntil(double uptimeDeadline) override { inner_.runUntil(uptimeDeadline / scale_); }
  void run() override { inner_.run(); }
  void scheduleRepeatingTimer(double intervalSeconds, std::function<void()> body) override {
    inner_.scheduleRepeatingTimer(intervalSeconds / scale_, std::move(body));
  }
  void postToMain(std::function<void()> work) override { inner_.postToMain(std::move(work)); }

 private:
  RunLoop& inner_;
  double scale_;
  double startUptime_;
  double startWallClock_;
};

}  // namespace caretlink::testing
