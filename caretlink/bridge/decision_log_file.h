// The decision log of a process started with CARETLINK_LOG=FILE: lines appended to FILE, each
// with the time and the process id. Without the variable, or when the file cannot be opened,
// the log is off; caretlink never reports that on its streams (standard output belongs to the
// host, and standard error stays silent).
#pragma once

#include "caretlink/core/decision_log.h"

namespace caretlink {

inline constexpr const char* kDecisionLogVariable = "CARETLINK_LOG";

// Opens the file for appending (created with mode 0600, as it names the user's applications).
DecisionLog openDecisionLog(const char* path);

}  // namespace caretlink
