#include "caretlink/platform/linux/glib_run_loop.h"

#include <glib-unix.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>

namespace caretlink {

GlibRunLoop::GlibRunLoop()
    : context_(g_main_context_ref_thread_default()),
      loop_(g_main_loop_new(context_, FALSE)),
      wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      queueSource_(g_unix_fd_source_new(wakeFd_, G_IO_IN)) {
  g_source_set_callback(queueSource_, G_SOURCE_FUNC(onQueueReady), this, nullptr);
  g_source_attach(queueSource_, context_);
}

GlibRunLoop::~GlibRunLoop() {
  g_source_destroy(queueSource_);
  g_source_unref(queueSource_);
  ::close(wakeFd_);
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

double GlibRunLoop::uptime() {
  return static_cast<double>(g_get_monotonic_time()) / 1e6;
}

double GlibRunLoop::wallClock() {
  return static_cast<double>(g_get_real_time()) / 1e6;
}

void GlibRunLoop::runUntil(double uptimeDeadline) {
  bool reached = false;
  const double remaining = uptimeDeadline - uptime();
  if (remaining <= 0) {
    // Still serve what is ready, as a zero-length run would.
    g_main_context_iteration(context_, FALSE);
    return;
  }
  GSource* timeout = g_timeout_source_new(static_cast<guint>(std::ceil(remaining * 1000.0)));
  g_source_set_callback(
      timeout,
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &reached, nullptr);
  g_source_attach(timeout, context_);
  while (!reached)
    g_main_context_iteration(context_, TRUE);
  g_source_destroy(timeout);
  g_source_unref(timeout);
}

void GlibRunLoop::run() {
  g_main_loop_run(loop_);
}

void GlibRunLoop::scheduleRepeatingTimer(double intervalSeconds, std::function<void()> body) {
  timers_.push_back(std::make_unique<std::function<void()>>(std::move(body)));
  GSource* timer = g_timeout_source_new(static_cast<guint>(std::lround(intervalSeconds * 1000)));
  g_source_set_callback(
      timer,
      [](gpointer callback) -> gboolean {
        (*static_cast<std::function<void()>*>(callback))();
        return G_SOURCE_CONTINUE;
      },
      timers_.back().get(), nullptr);
  g_source_attach(timer, context_);
  g_source_unref(timer);
}

void GlibRunLoop::postToMain(std::function<void()> work) {
  {
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(work));
  }
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

void GlibRunLoop::deliverAsSource(std::function<void()> work) {
  deliverAfter(0, std::move(work));
}

void GlibRunLoop::deliverAfter(double seconds, std::function<void()> work) {
  auto* owned = new std::function<void()>(std::move(work));
  GSource* idle = seconds > 0
                      ? g_timeout_source_new(static_cast<guint>(std::lround(seconds * 1000)))
                      : g_idle_source_new();
  g_source_set_callback(
      idle,
      [](gpointer callback) -> gboolean {
        (*static_cast<std::function<void()>*>(callback))();
        return G_SOURCE_REMOVE;
      },
      owned, [](gpointer callback) { delete static_cast<std::function<void()>*>(callback); });
  g_source_attach(idle, context_);
  g_source_unref(idle);
}

gboolean GlibRunLoop::onQueueReady(gint fd, GIOCondition, gpointer self) {
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t got = ::read(fd, &count, sizeof count);
  static_cast<GlibRunLoop*>(self)->drainQueue();
  return G_SOURCE_CONTINUE;
}

void GlibRunLoop::drainQueue() {
  // One task at a time, in posting order. While a task runs a nested runUntil, this source
  // is not dispatched again (GLib sources do not recurse), so requests never overlap.
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard lock(queueMutex_);
      if (queue_.empty())
        return;
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    work();
  }
}

}  // namespace caretlink
