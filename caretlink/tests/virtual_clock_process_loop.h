// The run loop of a whole process on the simulated desktop, on a virtual clock. The request
// loop's reader thread posts requests from real input, but everything a request waits for
// (the editor's answer to a paste, an activation, a notification) is an event of the
// simulated desktop on the same clock. A wait inside a request therefore ends exactly when
// the event falls due or the window closes, in that order, however busy the machine is, and a
// 1.5 s window costs no real time.
//
// Between requests the clock moves only while no input is waiting: one step of the shutdown
// check's interval after each short real pause without input, so that the process still
// notices the end of its input or a termination signal.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "caretlink/platform/run_loop.h"
#include "caretlink/platform/sim/virtual_run_loop.h"

namespace caretlink::testing {

class VirtualClockProcessLoop final : public RunLoop {
 public:
  double uptime() override { return clock_.uptime(); }
  double wallClock() override { return clock_.wallClock(); }
  // Never blocks: serves what falls due up to the deadline on the virtual clock. Requests
  // posted meanwhile wait for the one being served, as on the real loop.
  void runUntil(double uptimeDeadline) override;
  void run() override;
  void scheduleRepeatingTimer(double intervalSeconds, std::function<void()> body) override {
    clock_.scheduleRepeatingTimer(intervalSeconds, std::move(body));
  }
  // Safe from any thread.
  void postToMain(std::function<void()> work) override;

  // The simulated desktop's notifications and delayed reactions.
  void deliverAsSource(std::function<void()> work) { clock_.deliverAsSource(std::move(work)); }
  void deliverAfter(double seconds, std::function<void()> work) {
    clock_.after(seconds, std::move(work));
  }

 private:
  // Hands the work posted from other threads to the virtual loop's queue; returns whether
  // there was any.
  bool takePosted();

  sim::VirtualRunLoop clock_;
  std::mutex postedMutex_;
  std::condition_variable postedArrived_;
  std::deque<std::function<void()>> posted_;
};

}  // namespace caretlink::testing
