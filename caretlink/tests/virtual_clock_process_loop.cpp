#include "caretlink/tests/virtual_clock_process_loop.h"

#include <chrono>
#include <utility>

namespace caretlink::testing {

namespace {
// How far the clock moves per idle step: the request loop's shutdown check interval, so that
// each step serves one check.
constexpr double kIdleStepSeconds = 0.1;
// The real pause without input before each idle step.
constexpr auto kIdlePause = std::chrono::milliseconds(5);
}  // namespace

bool VirtualClockProcessLoop::takePosted() {
  std::deque<std::function<void()>> taken;
  {
    std::lock_guard lock(postedMutex_);
    taken.swap(posted_);
  }
  for (auto& work : taken)
    clock_.postToMain(std::move(work));
  return !taken.empty();
}

void VirtualClockProcessLoop::runUntil(double uptimeDeadline) {
  takePosted();
  clock_.runUntil(uptimeDeadline);
}

void VirtualClockProcessLoop::run() {
  for (;;) {
    takePosted();
    clock_.run();
    bool arrived = false;
    {
      std::unique_lock lock(postedMutex_);
      arrived = postedArrived_.wait_for(lock, kIdlePause, [this] { return !posted_.empty(); });
    }
    if (!arrived)
      clock_.advance(kIdleStepSeconds);
  }
}

void VirtualClockProcessLoop::postToMain(std::function<void()> work) {
  {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(work));
  }
  postedArrived_.notify_one();
}

}  // namespace caretlink::testing
