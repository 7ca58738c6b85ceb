// caretlink: the bridge between the host and other applications' text inputs.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <utility>
#include <vector>

#include "caretlink/bridge/command_line.h"
#include "caretlink/bridge/decision_log_file.h"
#include "caretlink/bridge/probe.h"
#include "caretlink/bridge/request_loop.h"
#include "caretlink/platform/linux/desktop_diagnosis.h"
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

void writeOut(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  silenceStandardError();
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  switch (caretlink::selectRunMode(arguments)) {
    case caretlink::RunMode::help:
      writeOut(caretlink::helpText(CARETLINK_VERSION));
      return 0;
    case caretlink::RunMode::version:
      writeOut("caretlink " CARETLINK_VERSION "\n");
      return 0;
    case caretlink::RunMode::diagnose:
      return caretlink::diagnoseDesktop(std::cout) ? 0 : 1;
    case caretlink::RunMode::probe: {
      auto desktop = caretlink::makeLinuxPlatform();
      caretlink::runProbe(desktop->platform().keyboard, caretlink::systemProbeClock(), writeOut);
      return 0;
    }
    case caretlink::RunMode::bridge:
      break;
  }
  auto desktop = caretlink::makeLinuxPlatform();
  auto hooks = caretlink::standardProcessHooks();
  // Before the exit, give the desktop its last word (on X11: hand the clipboard we own to the
  // clipboard manager).
  hooks.exitProcess = [&desktop, exit = std::move(hooks.exitProcess)] {
    desktop->prepareExit();
    exit();
  };
  caretlink::runBridge(desktop->platform(), std::move(hooks), STDIN_FILENO,
                       caretlink::openDecisionLog(std::getenv(caretlink::kDecisionLogVariable)));
  return 0;
}
