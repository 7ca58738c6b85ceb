// caretlink: the bridge between the host and other applications' text inputs.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>
#include <utility>

#include "caretlink/bridge/probe.h"
#include "caretlink/bridge/request_loop.h"
#include "caretlink/platform/linux/linux_platform.h"

namespace {

// The program never writes to standard error, and neither may the libraries it loads: image
// decoders print warnings about damaged files, and desktop libraries print theirs.
void silenceStandardError() {
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0)
    return;
  ::dup2(null, STDERR_FILENO);
  ::close(null);
}

}  // namespace

int main(int argc, char** argv) {
  silenceStandardError();
  auto desktop = caretlink::makeLinuxPlatform();
  if (argc == 2 && std::string_view(argv[1]) == "--watch-keyboard") {
    caretlink::runProbe(desktop->platform().keyboard, caretlink::systemProbeClock(),
                        [](std::string_view text) {
                          std::fwrite(text.data(), 1, text.size(), stdout);
                          std::fflush(stdout);
                        });
    return 0;
  }
  auto hooks = caretlink::standardProcessHooks();
  // Before the exit, give the desktop its last word (on X11: hand the clipboard we own to the
  // clipboard manager).
  hooks.exitProcess = [&desktop, exit = std::move(hooks.exitProcess)] {
    desktop->prepareExit();
    exit();
  };
  caretlink::runBridge(desktop->platform(), std::move(hooks), STDIN_FILENO);
  return 0;
}
