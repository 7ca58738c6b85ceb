// The main run loop on a GLib main context: timers, a first-in-first-out queue of work posted
// from other threads (woken through an eventfd), and whatever other sources the desktop
// backend attaches to the same context (the X connection, the accessibility bus).
#pragma once

#include <glib.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "caretlink/platform/run_loop.h"

namespace caretlink {

class GlibRunLoop final : public RunLoop {
 public:
  GlibRunLoop();
  ~GlibRunLoop() override;
  GlibRunLoop(const GlibRunLoop&) = delete;
  GlibRunLoop& operator=(const GlibRunLoop&) = delete;

  double uptime() override;
  double wallClock() override;
  void runUntil(double uptimeDeadline) override;
  void run() override;
  void scheduleRepeatingTimer(double intervalSeconds, std::function<void()> body) override;
  void postToMain(std::function<void()> work) override;

  // Runs the work from the loop as its own source, so that it is also served while a
  // posted task waits inside runUntil (notifications behave this way).
  void deliverAsSource(std::function<void()> work);
  // The same after a delay.
  void deliverAfter(double seconds, std::function<void()> work);

  GMainContext* context() const { return context_; }

 private:
  static gboolean onQueueReady(gint fd, GIOCondition condition, gpointer self);
  void drainQueue();

  GMainContext* context_;
  GMainLoop* loop_;
  int wakeFd_;
  GSource* queueSource_;
  std::mutex queueMutex_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::unique_ptr<std::function<void()>>> timers_;
};

}  // namespace caretlink
