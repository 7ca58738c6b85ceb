#include "caretlink/bridge/termination.h"

#include <csignal>

namespace caretlink {
namespace {

// The one piece of state a signal handler can reach; the program's state table points here.
std::atomic<int> terminationRequested{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onTerminateSignal(int) {
  terminationRequested.store(1);
}

}  // namespace

std::atomic<int>& processTerminationFlag() {
  return terminationRequested;
}

void installTerminationHandler() {
  struct sigaction action {};
  action.sa_handler = onTerminateSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace caretlink
