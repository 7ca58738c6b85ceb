// The glossbridge program: one request on standard input, one reply on standard output.
#include "glossbridge/helper.h"

#include <csignal>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  // A host that stops reading must not turn the reply's write into a signal death: the exit
  // status is 0 on every path.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    glossbridge::Platform platform = glossbridge::makePlatform();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    glossbridge::Helper::main(platform, arguments);
  } catch (...) {
    // Only memory exhaustion gets here; there is no reply to give and nowhere to report it.
  }
  return 0;
}
