// The termination flag and the SIGTERM handler that only raises it.
#pragma once

#include <atomic>

namespace caretlink {

// The process-wide flag the handler stores to. Lock-free, so a signal handler may write it.
std::atomic<int>& processTerminationFlag();

// Installs the SIGTERM handler, and ignores SIGPIPE so that a host that stops reading can
// never end the process with anything but status 0.
void installTerminationHandler();

}  // namespace caretlink
