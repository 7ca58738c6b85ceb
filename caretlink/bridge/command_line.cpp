#include "caretlink/bridge/command_line.h"

#include <array>
#include <utility>

namespace caretlink {

RunMode selectRunMode(std::span<const std::string_view> arguments) {
  if (arguments.size() != 1)
    return RunMode::bridge;
  static constexpr std::array<std::pair<std::string_view, RunMode>, 4> kSingleArguments{{
      {"--watch-keyboard", RunMode::probe},
      {"--help", RunMode::help},
      {"--version", RunMode::version},
      {"--diagnose", RunMode::diagnose},
  }};
  for (const auto& [argument, mode] : kSingleArguments) {
    if (arguments.front() == argument)
      return mode;
  }
  return RunMode::bridge;
}

std::string helpText(std::string_view version) {
  std::string text = "caretlink ";
  text += version;
  text += R"( - delivers text, images and files into another application's text input

Usage:
  caretlink                    serve JSON-line requests on standard input (started by the host)
  caretlink --watch-keyboard   print "activity" if a key is pressed within four seconds
  caretlink --diagnose         check the desktop (display, accessibility, clipboard, keyboard)
                               and say what to change; exit status 1 when a piece is missing
  caretlink --help             this text
  caretlink --version          the version

Environment:
  CARETLINK_LOG=FILE           append caretlink's decisions (why a target was refused, why a
                               paste could not be confirmed, which code a request got) to FILE.
                               Never written by default; holds no clipboard or pasted text.

See caretlink(1).
)";
  return text;
}

}  // namespace caretlink
