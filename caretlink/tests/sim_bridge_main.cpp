// The real request loop on the simulated desktop, for tests that drive the process through
// its pipes. The one argument names a prepared scene:
//   (none)   nothing is frontmost
//   editor   a configured-ready text editor (pid 4242, "Editor") is frontmost, its focused
//            text area holds "hello world" with "world" selected, and it ignores paste
//            keystrokes so a verified paste keeps waiting.
#include <unistd.h>

#include <string_view>

#include "caretlink/bridge/request_loop.h"
#include "caretlink/platform/linux/glib_run_loop.h"
#include "caretlink/platform/sim/sim_platform.h"

int main(int argc, char** argv) {
  using namespace caretlink;
  GlibRunLoop loop;
  sim::SimPlatform desktop(
      loop, [&loop](std::function<void()> work) { loop.deliverAsSource(std::move(work)); },
      [&loop](double seconds, std::function<void()> work) {
        loop.deliverAfter(seconds, std::move(work));
      });
  if (argc == 2 && std::string_view(argv[1]) == "editor") {
    constexpr Pid kEditor = 4242;
    desktop.workspace.addApplication(kEditor, "Editor");
    const auto field =
        desktop.accessibility.addTextElement(kEditor, "AXTextArea", "hello world", TextRange{6, 5});
    desktop.accessibility.focus(kEditor, field);
    desktop.workspace.bringToFront(kEditor);
    desktop.pasteResponses[kEditor] = sim::PasteResponse::kIgnore;
    desktop.pasteboard.foreignWrite({sim::simTextItem("the user's clipboard")});
  }
  runBridge(desktop.platform(), standardProcessHooks(), STDIN_FILENO);
  return 0;
}
