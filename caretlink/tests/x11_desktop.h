// The X11 ports in the test process on the desktop that scripts/with-desktop started, served by
// a GLib loop, and the other programs of that desktop (xclip, xdotool, zenity, the test helper)
// run as tracked child processes while the loop keeps serving our clipboard.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "caretlink/platform/linux/glib_run_loop.h"
#include "caretlink/platform/linux/x11_connection.h"
#include "caretlink/platform/linux/x11_keyboard.h"
#include "caretlink/platform/linux/x11_pasteboard.h"
#include "caretlink/platform/linux/x11_workspace.h"
#include "caretlink/tests/child_process.h"
#include "caretlink/tests/desktop_programs.h"

namespace caretlink::testing {

inline bool hasDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

#define CARETLINK_SKIP_WITHOUT_DISPLAY()                            \
  do {                                                              \
    if (!::caretlink::testing::hasDisplay())                        \
      GTEST_SKIP() << "no DISPLAY: run under scripts/with-desktop"; \
  } while (0)

struct X11Desktop {
  GlibRunLoop loop;
  std::unique_ptr<X11Connection> connection = X11Connection::open(loop.context());
  std::unique_ptr<X11Workspace> workspace =
      connection ? std::make_unique<X11Workspace>(*connection, &loop) : nullptr;
  std::unique_ptr<X11Keyboard> keyboard =
      connection ? std::make_unique<X11Keyboard>(*connection, *workspace) : nullptr;
  std::unique_ptr<X11Pasteboard> pasteboard =
      connection ? std::make_unique<X11Pasteboard>(*connection) : nullptr;

  ~X11Desktop() {
    // Ports before the connection they use.
    pasteboard.reset();
    keyboard.reset();
    workspace.reset();
    connection.reset();
  }

  // The longest a test waits for something the desktop or a program does. A wait ends as soon
  // as it happens, so the bound costs nothing on a passing run and only stops a hang; a loaded
  // machine must never reach it.
  static constexpr double kEventBound = 30;

  // Serves the loop until the condition holds or the time passes; the condition's last answer.
  bool pumpUntil(const std::function<bool()>& condition, double seconds = kEventBound) {
    const double deadline = loop.uptime() + seconds;
    while (!condition()) {
      if (loop.uptime() >= deadline)
        return false;
      loop.runUntil(loop.uptime() + 0.005);
    }
    return true;
  }

  void pump(double seconds) {
    pumpUntil([] { return false; }, seconds);
  }

  // Runs a program to its end while the loop serves our clipboard; its output and status.
  using Finished = FinishedProgram;
  Finished run(std::vector<std::string> argv, const std::string& input = "",
               double seconds = kEventBound) {
    return runWhileServing(std::move(argv), input, seconds,
                           [this](const std::function<bool()>& condition, double limit) {
                             return pumpUntil(condition, limit);
                           });
  }

  // Waits, serving the loop, until the child has printed `lines` lines.
  bool waitForLines(ChildProcess& child, std::size_t lines, double seconds = kEventBound) {
    return pumpUntil(
        [&] {
          child.readLines(lines, std::chrono::milliseconds(1));
          return static_cast<std::size_t>(
                     std::count(child.output().begin(), child.output().end(), '\n')) >= lines;
        },
        seconds);
  }

  // The clipboard as another program sees it, through xclip.
  Finished readClipboard(const std::string& target) {
    return run({"/usr/bin/xclip", "-selection", "clipboard", "-o", "-t", target});
  }

  // Starts a program that takes the clipboard and waits until our change count has moved.
  std::unique_ptr<ChildProcess> foreignWrite(std::vector<std::string> argv,
                                             const std::string& input = "") {
    const auto before = pasteboard->changeCount();
    auto child = std::make_unique<ChildProcess>(std::move(argv));
    if (!input.empty())
      child->write(input);
    child->closeInput();
    EXPECT_TRUE(pumpUntil([&] { return pasteboard->changeCount() != before; }))
        << "the other program did not take the clipboard";
    return child;
  }

  // xclip holding `bytes` under `target`, in the foreground until the test ends.
  std::unique_ptr<ChildProcess> xclipOwns(const std::string& target, const std::string& bytes) {
    return foreignWrite({"/usr/bin/xclip", "-quiet", "-selection", "clipboard", "-t", target, "-i"},
                        bytes);
  }

  // The test helper in one of its modes, once it says "ready".
  std::unique_ptr<ChildProcess> helper(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), CARETLINK_X11_HELPER);
    auto child = std::make_unique<ChildProcess>(std::move(arguments));
    EXPECT_TRUE(waitForLines(*child, 1)) << "the helper did not start";
    return child;
  }
};

inline std::shared_ptr<NewPasteboardItem> item(
    std::vector<std::pair<std::string, std::string>> entries) {
  auto fresh = std::make_shared<NewPasteboardItem>();
  for (const auto& [type, bytes] : entries)
    fresh->setData(bytes, type);
  return fresh;
}

}  // namespace caretlink::testing
