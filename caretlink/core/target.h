// The captured target: the text input of another application that the user was working in
// when the host last observed, with what was selected there. At most one exists.
#pragma once

#include <string>

#include "caretlink/platform/types.h"

namespace caretlink {

// The name shown for an application that reports none.
inline constexpr const char* kUnnamedApplication = "应用";

// An immutable value: created whole by a capture, replaced by the next one. Copies taken by
// a delivery stay valid after the stored target is cleared.
struct Target {
  Element element;
  Pid pid = 0;
  std::string appName;
  TextRange range;
  std::string text;    // empty for a caret
  std::string token;   // random UUID, new per capture
  double created = 0;  // wall clock, seconds since 1970
};

// Seconds since capture on the wall clock.
inline double ageOf(const Target& target, double now) {
  return now - target.created;
}

// Fresh while younger than the lifetime; at exactly the lifetime it has expired.
inline bool isFresh(const Target& target, double now, double ttl) {
  return ageOf(target, now) < ttl;
}

}  // namespace caretlink
