// caretlink on the private desktop, stopped by SIGTERM while a delivery holds the clipboard:
// it gives the user's clipboard back, writes no reply, exits 0, and a running clipboard
// manager keeps the user's content after the process has gone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <optional>
#include <string>

#include "caretlink/tests/x11_desktop.h"
#include "common/json.h"

namespace caretlink::testing {
namespace {

using common::Json;
using namespace std::chrono_literals;

TEST(X11Termination, SigtermDuringADeliveryLeavesTheUsersClipboardWithTheClipboardManager) {
  CARETLINK_SKIP_WITHOUT_DISPLAY();
  X11Desktop d;
  const std::string png = pngLikeBytes();
  const TempFile image{png};
  auto user = d.foreignWrite({"/usr/bin/xclip", "-quiet", "-selection", "clipboard", "-t",
                              "image/png", "-i", image.path()});
  auto manager = d.helper({"clipboard-manager"});
  ChildProcess editor({"/usr/bin/zenity", "--entry", "--entry-text=hello world"});
  ASSERT_TRUE(d.pumpUntil([&] {
    const auto front = d.workspace->frontmostApplication();
    return front && front->pid == editor.pid();
  }));

  ChildProcess bridge({CARETLINK_BINARY});
  bridge.write(Json{{"id", 1}, {"command", "configure"}, {"hostPid", ::getpid()}}.dump() + "\n");
  ASSERT_TRUE(d.waitForLines(bridge, 1));
  // A manual paste is not verified, so it keeps the clipboard for its whole 1.5 s wait.
  bridge.write(Json{{"id", 2},
                    {"command", "paste-manual"},
                    {"kind", "text"},
                    {"text", "interrupted"},
                    {"expectedPid", editor.pid()}}
                   .dump() +
               "\n");
  d.pump(0.4);
  // The delivery is under way: the clipboard holds its text.
  EXPECT_EQ(d.readClipboard("UTF8_STRING").output, "interrupted");
  bridge.signal(SIGTERM);
  std::optional<int> status;
  d.pumpUntil([&] { return (status = bridge.waitForExit(1ms)).has_value(); });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(std::count(bridge.output().begin(), bridge.output().end(), '\n'), 1) << bridge.output();
  EXPECT_EQ(bridge.errorOutput(), "");

  // The program that first held the image is gone too: only the manager can still serve it.
  user.reset();
  EXPECT_TRUE(d.waitForLines(*manager, 2)) << manager->output();
  EXPECT_EQ(d.readClipboard("image/png").output, png);
}

}  // namespace
}  // namespace caretlink::testing
