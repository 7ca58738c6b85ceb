#include "caretlink/platform/sim/virtual_run_loop.h"

namespace caretlink::sim {

bool VirtualRunLoop::serveOneReady() {
  if (!sources_.empty()) {
    auto work = std::move(sources_.front());
    sources_.pop_front();
    work();
    return true;
  }
  // Posted work does not recurse: a task waiting inside runUntil keeps later tasks queued,
  // as the real loop does.
  if (!queue_.empty() && !drainingQueue_) {
    auto work = std::move(queue_.front());
    queue_.pop_front();
    drainingQueue_ = true;
    work();
    drainingQueue_ = false;
    return true;
  }
  return false;
}

void VirtualRunLoop::runUntil(double uptimeDeadline) {
  ++runCalls_;
  for (;;) {
    if (serveOneReady())
      continue;
    if (!timers_.empty() && timers_.begin()->first.first <= uptimeDeadline) {
      auto node = timers_.extract(timers_.begin());
      if (node.key().first > uptime_)
        uptime_ = node.key().first;
      Timer timer = std::move(node.mapped());
      if (timer.interval > 0) {
        timers_.emplace(std::make_pair(uptime_ + timer.interval, nextTimerOrder_++), timer);
      }
      timer.body();
      continue;
    }
    break;
  }
  if (uptimeDeadline > uptime_)
    uptime_ = uptimeDeadline;
}

void VirtualRunLoop::run() {
  while (serveOneReady()) {
  }
}

void VirtualRunLoop::scheduleRepeatingTimer(double intervalSeconds, std::function<void()> body) {
  timers_.emplace(std::make_pair(uptime_ + intervalSeconds, nextTimerOrder_++),
                  Timer{std::move(body), intervalSeconds});
}

void VirtualRunLoop::postToMain(std::function<void()> work) {
  queue_.push_back(std::move(work));
}

void VirtualRunLoop::deliverAsSource(std::function<void()> work) {
  sources_.push_back(std::move(work));
}

void VirtualRunLoop::at(double uptimeInstant, std::function<void()> work) {
  timers_.emplace(std::make_pair(uptimeInstant, nextTimerOrder_++), Timer{std::move(work), 0});
}

}  // namespace caretlink::sim
