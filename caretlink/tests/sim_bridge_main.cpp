// The real request loop on the simulated desktop, for tests that drive the process through
// its pipes. The first argument names a prepared scene:
//   (none)   nothing is frontmost
//   editor   a configured-ready text editor (pid 4242, "Editor") is frontmost, its focused
//            text area holds "hello world" with "world" selected, and it ignores paste
//            keystrokes so a verified paste keeps waiting.
// A second argument names a file that receives, at exit, a JSON report of the simulated
// desktop's clipboard and of what this process did to it, so that a test can tell from
// outside what the process left behind.
#include <unistd.h>

#include <fstream>
#include <string>
#include <string_view>

#include "caretlink/bridge/request_loop.h"
#include "caretlink/platform/linux/glib_run_loop.h"
#include "caretlink/platform/sim/sim_platform.h"
#include "common/json.h"

int main(int argc, char** argv) {
  using namespace caretlink;
  GlibRunLoop loop;
  sim::SimPlatform desktop(
      loop, [&loop](std::function<void()> work) { loop.deliverAsSource(std::move(work)); },
      [&loop](double seconds, std::function<void()> work) {
        loop.deliverAfter(seconds, std::move(work));
      });
  if (argc >= 2 && std::string_view(argv[1]) == "editor") {
    constexpr Pid kEditor = 4242;
    desktop.workspace.addApplication(kEditor, "Editor");
    const auto field =
        desktop.accessibility.addTextElement(kEditor, "AXTextArea", "hello world", TextRange{6, 5});
    desktop.accessibility.focus(kEditor, field);
    desktop.workspace.bringToFront(kEditor);
    desktop.pasteResponses[kEditor] = sim::PasteResponse::kIgnore;
    desktop.pasteboard.foreignWrite({sim::simTextItem("the user's clipboard")});
  }
  ProcessHooks hooks = standardProcessHooks();
  if (argc == 3) {
    hooks.exitProcess = [&desktop, reportPath = std::string(argv[2]),
                         exitProcess = hooks.exitProcess] {
      common::Json clipboard = common::Json::array();
      for (const auto& item : desktop.pasteboard.contents()) {
        common::Json entries = common::Json::object();
        for (const auto& entry : item)
          entries[entry.type] = entry.bytes ? common::Json(*entry.bytes) : common::Json(nullptr);
        clipboard.push_back(entries);
      }
      const common::Json report{{"clipboard", clipboard},
                                {"clearsByUs", desktop.pasteboard.clearsByUs()},
                                {"writesByUs", desktop.pasteboard.writesByUs()},
                                {"keystrokes", desktop.keyboard.posted.size()}};
      std::ofstream(reportPath) << report.dump();
      exitProcess();
    };
  }
  runBridge(desktop.platform(), std::move(hooks), STDIN_FILENO);
  return 0;
}
