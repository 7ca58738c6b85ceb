// The arguments a person may give glossbridge, each as the single argument: --help, --version
// and --diagnose (where the language pack was looked for and whether it opens). Every other
// argument list is a request run, whose mode Helper::main selects ("pdf-text" or translation).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace glossbridge {

enum class RunMode { request, help, version, diagnose };

RunMode selectRunMode(std::span<const std::string> arguments);

// The text of --help; names the version.
std::string helpText(std::string_view version);

}  // namespace glossbridge
