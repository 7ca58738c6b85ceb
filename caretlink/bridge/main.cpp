// caretlink: the bridge between the host and other applications' text inputs.
#include <unistd.h>

#include <cstdio>
#include <string_view>

#include "caretlink/bridge/probe.h"
#include "caretlink/bridge/request_loop.h"
#include "caretlink/platform/linux/linux_platform.h"

int main(int argc, char** argv) {
  auto desktop = caretlink::makeLinuxPlatform();
  if (argc == 2 && std::string_view(argv[1]) == "--watch-keyboard") {
    caretlink::runProbe(desktop->platform().keyboard, caretlink::systemProbeClock(),
                        [](std::string_view text) {
                          std::fwrite(text.data(), 1, text.size(), stdout);
                          std::fflush(stdout);
                        });
    return 0;
  }
  caretlink::runBridge(desktop->platform(), caretlink::standardProcessHooks(), STDIN_FILENO);
  return 0;
}
