// The glossbridge program: one request on standard input, one reply on standard output.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "glossbridge/command_line.h"
#include "glossbridge/helper.h"
#include "glossbridge/platform/linux/pack_diagnosis.h"

namespace {

void writeOut(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  // A host that stops reading must not turn the reply's write into a signal death: the exit
  // status is 0 on every path.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    switch (glossbridge::selectRunMode(arguments)) {
      case glossbridge::RunMode::help:
        writeOut(glossbridge::helpText(GLOSSBRIDGE_VERSION));
        return 0;
      case glossbridge::RunMode::version:
        writeOut("glossbridge " GLOSSBRIDGE_VERSION "\n");
        return 0;
      case glossbridge::RunMode::diagnose:
        return glossbridge::diagnosePack(std::cout) ? 0 : 1;
      case glossbridge::RunMode::request:
        break;
    }
    glossbridge::Platform platform = glossbridge::makePlatform();
    glossbridge::Helper::main(platform, arguments);
  } catch (...) {
    // Only memory exhaustion gets here; there is no reply to give and nowhere to report it.
  }
  return 0;
}
