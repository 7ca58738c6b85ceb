#pragma once

// The process's shared concurrent work queue: tasks run on pool threads, in any order and in
// parallel, and the pool grows with demand. Callers bound their own number of tasks in flight.
// Pool threads are kept while busy so that per-thread state (loaded recognition models) is reused
// between tasks; a thread left idle for a while ends and takes its per-thread state with it.

#include <cstdint>
#include <functional>

namespace glyphscan {

void submitToSharedQueue(std::function<void()> task);

// The number of processors available to this process.
int32_t processorCount();

}  // namespace glyphscan
