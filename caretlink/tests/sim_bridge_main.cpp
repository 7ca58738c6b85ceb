// The real request loop on the simulated desktop, for tests that drive the process through
// its pipes. The first argument names a prepared scene:
//   (none)   nothing is frontmost
//   editor   a configured-ready text editor (pid 4242, "Editor") is frontmost, its focused
//            text area holds "hello world" with "world" selected, and it ignores paste
//            keystrokes so a verified paste keeps waiting.
//   soak     the long-run desktop of soak_scene.h: an editor that takes pastes and other
//            programs writing the clipboard at random moments.
// A second argument names a file that receives, at exit, a JSON report of the simulated
// desktop's clipboard and of what this process did to it, so that a test can tell from
// outside what the process left behind.
// A third argument is the scene's option:
//   editor   "terminate-at=R:N": the process signals itself SIGTERM right after the N-th
//            clipboard operation that follows its R-th reply, to stop the request after
//            that reply (a delivery) at an exact step.
//            "slow-wait=PATH": the clock runs 40 times slower, so that the delivery's 1.5 s
//            wait lasts a minute, and the file PATH appears when the paste keystroke is
//            posted: a test can signal the process inside the wait whenever it gets to it.
//            The exit report then says how long the wait lasted on the scene's clock.
//   soak     the random seed. The scene runs on a virtual clock (virtual_clock_process_loop.h):
//            the editor answers every paste inside the delivery's wait however busy the
//            machine is, and a 1.5 s wait costs no real time.
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "caretlink/bridge/request_loop.h"
#include "caretlink/platform/linux/glib_run_loop.h"
#include "caretlink/platform/sim/sim_platform.h"
#include "caretlink/tests/scaled_run_loop.h"
#include "caretlink/tests/soak_scene.h"
#include "caretlink/tests/virtual_clock_process_loop.h"
#include "common/json.h"

namespace {

using namespace caretlink;

constexpr std::string_view kTerminateAtOption = "terminate-at=";
constexpr std::string_view kSlowWaitOption = "slow-wait=";
// How many times slower the clock runs under "slow-wait=".
constexpr double kSlowWaitFactor = 40.0;

void setUpEditor(sim::SimPlatform& desktop) {
  constexpr Pid kEditor = 4242;
  desktop.workspace.addApplication(kEditor, "Editor");
  const auto field = desktop.accessibility.addTextElement(kEditor, Role::kTextArea, "hello world",
                                                          TextRange{6, 5});
  desktop.accessibility.focus(kEditor, field);
  desktop.workspace.bringToFront(kEditor);
  desktop.pasteResponses[kEditor] = sim::PasteResponse::kIgnore;
  desktop.pasteboard.foreignWrite({sim::simTextItem("the user's clipboard")});
}

common::Json clipboardReport(const sim::SimPlatform& desktop) {
  common::Json clipboard = common::Json::array();
  for (const auto& item : desktop.pasteboard.contents()) {
    common::Json entries = common::Json::object();
    for (const auto& entry : item)
      entries[entry.type] = entry.bytes ? common::Json(*entry.bytes) : common::Json(nullptr);
    clipboard.push_back(entries);
  }
  return clipboard;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view scene = argc >= 2 ? argv[1] : "";
  const std::optional<std::string> reportPath =
      argc >= 3 ? std::optional<std::string>(argv[2]) : std::nullopt;
  const std::string_view option = argc >= 4 ? argv[3] : "";
  const bool onVirtualClock = scene == "soak";
  const bool slowWait = scene == "editor" && option.starts_with(kSlowWaitOption);
  const double timeScale = slowWait ? 1.0 / kSlowWaitFactor : 1.0;

  GlibRunLoop glib;
  testing::ScaledRunLoop scaled(glib, timeScale);
  testing::VirtualClockProcessLoop virtualClock;
  RunLoop& loop = onVirtualClock ? static_cast<RunLoop&>(virtualClock) : scaled;
  sim::SimPlatform desktop(
      loop,
      [&](std::function<void()> work) {
        if (onVirtualClock)
          virtualClock.deliverAsSource(std::move(work));
        else
          glib.deliverAsSource(std::move(work));
      },
      [&, timeScale](double seconds, std::function<void()> work) {
        if (onVirtualClock)
          virtualClock.deliverAfter(seconds, std::move(work));
        else
          glib.deliverAfter(seconds / timeScale, std::move(work));
      });
  ProcessHooks hooks = standardProcessHooks();
  std::optional<double> keystrokeUptime;

  std::optional<testing::SoakScene> soak;
  std::size_t replies = 0;
  std::size_t operationsSinceReply = 0;
  std::size_t operationsOfLastRequest = 0;
  if (scene == "editor") {
    setUpEditor(desktop);
    std::size_t afterReply = 0;
    std::size_t terminateAt = 0;
    if (option.starts_with(kTerminateAtOption)) {
      const std::string step(option.substr(kTerminateAtOption.size()));
      afterReply = std::stoul(step);
      terminateAt = std::stoul(step.substr(step.find(':') + 1));
    }
    desktop.pasteboard.onEvent = [&, afterReply, terminateAt](auto) {
      if (++operationsSinceReply == terminateAt && replies == afterReply)
        std::raise(SIGTERM);
    };
    if (slowWait) {
      const std::string marker(option.substr(kSlowWaitOption.size()));
      desktop.keyboard.onPosted = [&, marker, posted = std::move(desktop.keyboard.onPosted)](
                                      Pid pid, const auto& event) {
        posted(pid, event);
        if (!keystrokeUptime) {
          keystrokeUptime = loop.uptime();
          std::ofstream{marker};
        }
      };
    }
    hooks.writeLine = [&, writeLine = hooks.writeLine](std::string_view line) {
      ++replies;
      operationsOfLastRequest = operationsSinceReply;
      operationsSinceReply = 0;
      writeLine(line);
    };
  } else if (scene == "soak") {
    soak.emplace(desktop, option.empty() ? 1 : std::stoull(std::string(option)));
    hooks.writeLine = [&soak, writeLine = hooks.writeLine](std::string_view line) {
      soak->afterRequest(line);
      writeLine(line);
    };
  }

  if (reportPath) {
    hooks.exitProcess = [&, exitProcess = hooks.exitProcess] {
      common::Json report{{"clipboard", clipboardReport(desktop)},
                          {"clearsByUs", desktop.pasteboard.clearsByUs()},
                          {"writesByUs", desktop.pasteboard.writesByUs()},
                          {"keystrokes", desktop.keyboard.posted.size()},
                          {"operationsOfLastRequest", operationsOfLastRequest}};
      if (keystrokeUptime)
        report["secondsWaitedAfterKeystroke"] = loop.uptime() - *keystrokeUptime;
      if (soak)
        report.update(soak->report());
      // Foreign writers of the soak scene leave arbitrary bytes on the clipboard.
      std::ofstream(*reportPath) << report.dump(-1, ' ', false,
                                                common::Json::error_handler_t::replace);
      exitProcess();
    };
  }
  runBridge(desktop.platform(), std::move(hooks), STDIN_FILENO);
  return 0;
}
