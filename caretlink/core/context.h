// The program's state table and the platform it runs on, handed to every operation. All of
// it is confined to the main thread, except the termination flag, which the SIGTERM handler
// also stores to.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "caretlink/core/target.h"
#include "caretlink/platform/platform.h"

namespace caretlink {

// The named steps of the paste transaction, between its clipboard operations.
enum class PasteStep {
  kBeforeClear,        // the checks before writing passed; the clipboard is cleared next
  kAfterClear,         // cleared; the count has not been read again yet
  kBeforeMarkerWrite,  // the count after the clear was checked; the marked items go on next
  kAfterMarkerWrite,   // the items, each with the operation marker, are on the clipboard
};

struct State {
  // Limits, fixed at start-up.
  std::int64_t maxText = 6000;  // UTF-16 code units, for selections and delivered text
  double ttl = 120.0;           // seconds a target stays fresh

  // Configuration set by the host.
  Pid hostPid = 0;
  std::optional<std::set<Pid>> allowedPids;  // absent: every process allowed
  bool configured = false;
  bool allowClipboardFallback = true;

  // Process flags. The termination flag lives outside the table so that a signal handler
  // can reach it; any non-zero value means "terminate".
  std::atomic<int>* terminationRequested = nullptr;
  bool inOperation = false;

  // The captured target and the last identified input.
  std::optional<Target> target;
  Element inputElement;  // null when absent
  Pid inputPid = 0;
  std::string inputId;

  // The observer of the target's application; at most one.
  std::unique_ptr<AccessibilityObserver> axObserver;

  // Told each step of a paste transaction as it is reached; tests place other programs'
  // clipboard writes at exact steps through it. Empty in production.
  std::function<void(PasteStep)> onPasteStep;
};

struct Context {
  State state;
  Platform platform;

  bool terminating() const {
    return state.terminationRequested != nullptr &&
           state.terminationRequested->load(std::memory_order_relaxed) != 0;
  }
  double now() { return platform.runLoop.wallClock(); }
};

}  // namespace caretlink
