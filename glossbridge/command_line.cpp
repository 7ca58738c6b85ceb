#include "glossbridge/command_line.h"

namespace glossbridge {

RunMode selectRunMode(std::span<const std::string> arguments) {
  if (arguments.size() != 1)
    return RunMode::request;
  if (arguments.front() == "--help")
    return RunMode::help;
  if (arguments.front() == "--version")
    return RunMode::version;
  if (arguments.front() == "--diagnose")
    return RunMode::diagnose;
  return RunMode::request;
}

std::string helpText(std::string_view version) {
  std::string text = "glossbridge ";
  text += version;
  text += R"( - English to Simplified Chinese translation and PDF text samples

Usage:
  glossbridge            read one JSON request on standard input and write one JSON reply:
                           {"command":"status"}
                           {"command":"translate","text":"..."}
  glossbridge pdf-text   read a PDF on standard input and write a sample of its text
  glossbridge --diagnose say where the language pack was looked for and whether it opens;
                         exit status 1 when it does not
  glossbridge --help     this text
  glossbridge --version  the version

The language pack is share/glossbridge/en-zh-Hans.lexpack beside the program's folder.
See glossbridge(1).
)";
  return text;
}

}  // namespace glossbridge
