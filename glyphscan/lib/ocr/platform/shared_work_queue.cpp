#include "lib/ocr/shared_work_queue.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace glyphscan {
namespace {

// Long enough that back-to-back batches find their threads (and their loaded models) again, short
// enough that a burst of parallel work does not pin memory for the life of the host.
constexpr auto kIdleThreadLifetime = std::chrono::seconds(30);

class SharedWorkQueue {
 public:
  void submit(std::function<void()> task) {
    std::unique_lock lock(mutex_);
    tasks_.push_back(std::move(task));
    if (idleThreads_ > 0) {
      taskAvailable_.notify_one();
      return;
    }
    // Every thread is busy: grow, up to a bound that keeps a batch with a huge maxThreads from
    // starting a thread (and loading a model) per item; beyond it tasks wait for a free thread.
    if (threads_ >= maxThreads()) {
      return;
    }
    try {
      std::thread(&SharedWorkQueue::serve, this).detach();
      ++threads_;
    } catch (const std::system_error&) {
      if (threads_ > 0) {
        return;  // a running thread takes the task when it is done with its own
      }
      // No thread at all can run it: the caller does, rather than wait for ever.
      auto orphan = std::move(tasks_.back());
      tasks_.pop_back();
      lock.unlock();
      orphan();
    }
  }

 private:
  void serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      ++idleThreads_;
      const bool hasTask =
          taskAvailable_.wait_for(lock, kIdleThreadLifetime, [this] { return !tasks_.empty(); });
      --idleThreads_;
      if (!hasTask) {
        --threads_;
        return;
      }
      auto task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.unlock();
      task();
      lock.lock();
    }
  }

  static int maxThreads() {
    constexpr int kFewestThreads = 8;
    return std::max(kFewestThreads, 4 * processorCount());
  }

  std::mutex mutex_;
  std::condition_variable taskAvailable_;
  std::deque<std::function<void()>> tasks_;
  int idleThreads_ = 0;
  int threads_ = 0;
};

SharedWorkQueue& sharedWorkQueue() {
  // Never destroyed: detached pool threads may still wait on it while the process exits.
  static auto* queue = new SharedWorkQueue();
  return *queue;
}

}  // namespace

void submitToSharedQueue(std::function<void()> task) {
  sharedWorkQueue().submit(std::move(task));
}

int32_t processorCount() {
  // The processors this process may run on, which inside a container or under taskset can be
  // fewer than the machine has.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
    return CPU_COUNT(&allowed);
  }
  const unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? static_cast<int32_t>(count) : 1;
}

}  // namespace glyphscan
