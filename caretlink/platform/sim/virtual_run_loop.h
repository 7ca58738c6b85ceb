// A run loop on a virtual clock: time moves only when the loop runs or a test advances it,
// so a 1.5 s wait costs no real time and a test can place an event at any instant.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <utility>

#include "caretlink/platform/run_loop.h"

namespace caretlink::sim {

class VirtualRunLoop final : public RunLoop {
 public:
  static constexpr double kStartUptime = 1000.0;
  static constexpr double kStartWallClock = 1'700'000'000.0;

  double uptime() override { return uptime_; }
  double wallClock() override { return kStartWallClock + (uptime_ - kStartUptime); }
  void runUntil(double uptimeDeadline) override;
  // Serves everything until no work is left, then returns (tests call it; nothing lives for
  // ever here).
  void run() override;
  void scheduleRepeatingTimer(double intervalSeconds, std::function<void()> body) override;
  void postToMain(std::function<void()> work) override;

  // A source event (a notification): served by every run, nested ones included.
  void deliverAsSource(std::function<void()> work);
  // Runs the work once when the clock reaches the instant (a scripted user or program).
  void at(double uptimeInstant, std::function<void()> work);
  void after(double seconds, std::function<void()> work) { at(uptime_ + seconds, std::move(work)); }
  // Moves time forward, serving everything due on the way.
  void advance(double seconds) { runUntil(uptime_ + seconds); }
  // Serves what is due now without moving time.
  void drain() { runUntil(uptime_); }

  // How many slices ran inside a wait; lets tests check that waits pump the loop.
  std::uint64_t runCalls() const { return runCalls_; }

 private:
  struct Timer {
    std::function<void()> body;
    double interval = 0;  // 0: one-shot
  };
  bool serveOneReady();

  double uptime_ = kStartUptime;
  std::uint64_t runCalls_ = 0;
  std::uint64_t nextTimerOrder_ = 0;
  std::multimap<std::pair<double, std::uint64_t>, Timer> timers_;
  std::deque<std::function<void()>> sources_;
  std::deque<std::function<void()>> queue_;
  bool drainingQueue_ = false;
};

}  // namespace caretlink::sim
