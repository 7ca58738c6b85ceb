// How the argument list selects what the program does. Hosts start caretlink with no arguments
// (bridge mode) or with the single argument "--watch-keyboard" (the probe); a person may ask
// for help, the version or a diagnosis of the desktop, each as the single argument. Every other
// list, extra arguments included, is bridge mode and the arguments are not looked at again.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace caretlink {

enum class RunMode { bridge, probe, help, version, diagnose };

RunMode selectRunMode(std::span<const std::string_view> arguments);

// The text of --help; names the version.
std::string helpText(std::string_view version);

}  // namespace caretlink
