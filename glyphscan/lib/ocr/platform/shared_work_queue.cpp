#include "lib/ocr/shared_work_queue.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// Long enough that back-to-back batches find their threads (and their loaded models) again, short
// enough that a burst of parallel work does not pin memory for the life of the host.
constexpr auto kIdleThreadLifetime = std::chrono::seconds(30);

class SharedWorkQueue {
 public:
  void submit(std::function<void()> task) {
    const std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    if (idleThreads_ > 0) {
      taskAvailable_.notify_one();
      return;
    }
    // Every thread is busy: grow, as the queue is only ever given bounded work by its callers.
    std::thread(&SharedWorkQueue::serve, this).detach();
  }

 private:
  void serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      ++idleThreads_;
      const bool hasTask = taskAvailable_.wait_for(lock, kIdleThreadLifetime,
                                                   [this] { return !tasks_.empty(); });
      --idleThreads_;
      if (!hasTask) {
        return;
      }
      auto task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.unlock();
      task();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable taskAvailable_;
  std::deque<std::function<void()>> tasks_;
  int idleThreads_ = 0;
};

SharedWorkQueue& sharedWorkQueue() {
  // Never destroyed: detached pool threads may still wait on it while the process exits.
  static auto* queue = new SharedWorkQueue();
  return *queue;
}

}  // namespace

void submitToSharedQueue(std::function<void()> task) { sharedWorkQueue().submit(std::move(task)); }

int32_t processorCount() {
  const unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? static_cast<int32_t>(count) : 1;
}
