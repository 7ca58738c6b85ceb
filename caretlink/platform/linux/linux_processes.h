// What /proc tells about a process, for the workspace ports of every Linux display server.
//
// Threading: any.
#pragma once

#include <optional>
#include <string>

#include "caretlink/platform/types.h"

namespace caretlink {

// The state letter of /proc/PID/stat ('Z' for a zombie); absent when there is no such file.
std::optional<char> processState(Pid pid);
// The command name of /proc/PID/comm; absent when there is none.
std::optional<std::string> commandName(Pid pid);
// True while the process exists (a zombie included).
bool processExists(Pid pid);

}  // namespace caretlink
