// The run loop port: the main thread's event loop with its timers, its first-in-first-out
// queue of work posted from other threads, and the clocks.
#pragma once

#include <functional>

namespace caretlink {

class RunLoop {
 public:
  virtual ~RunLoop() = default;

  // Seconds on a monotonic clock; used for waits and deadlines.
  virtual double uptime() = 0;
  // Seconds since 1970-01-01 00:00:00 UTC; used for capture times and ages.
  virtual double wallClock() = 0;

  // Serves the loop's sources (timers, notifications, posted work that is not already
  // running) until the monotonic deadline. Main thread only.
  virtual void runUntil(double uptimeDeadline) = 0;
  // Serves the loop for the life of the process. Main thread only.
  virtual void run() = 0;

  // A repeating timer on the main loop, first firing one interval from now.
  virtual void scheduleRepeatingTimer(double intervalSeconds, std::function<void()> body) = 0;
  // Queues work for the main thread; safe from any thread. Work runs in posting order.
  virtual void postToMain(std::function<void()> work) = 0;
};

}  // namespace caretlink
