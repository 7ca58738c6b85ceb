// The real request loop in its own process on the simulated desktop: termination while a
// delivery waits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "caretlink/tests/child_process.h"
#include "common/json.h"

namespace caretlink::testing {
namespace {

using common::Json;
using Clock = std::chrono::steady_clock;

// The reply lines written so far, parsed.
std::vector<Json> replies(const ChildProcess& bridge) {
  std::vector<Json> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bridge.output().find('\n', start)) != std::string::npos;
       start = end + 1) {
    lines.push_back(Json::parse(bridge.output().substr(start, end - start)));
  }
  return lines;
}

void send(ChildProcess& bridge, const Json& request) {
  bridge.write(request.dump() + "\n");
}

TEST(DeliveryProcess, TerminationDuringAVerifiedPasteRestoresTheClipboardAndWritesNoReply) {
  const std::filesystem::path report =
      std::filesystem::temp_directory_path() / ("caretlink-report-" + std::to_string(::getpid()));
  std::filesystem::remove(report);
  ChildProcess bridge({CARETLINK_SIM_BRIDGE, "editor", report.string()});
  send(bridge, {{"id", 1}, {"command", "configure"}, {"hostPid", 1}});
  send(bridge, {{"id", 2}, {"command", "observe"}});
  bridge.readLines(2, std::chrono::seconds(5));
  ASSERT_EQ(replies(bridge).size(), 2u);
  const std::string token = replies(bridge)[1]["result"]["selection"]["token"];

  // The editor ignores the keystroke, so the delivery waits for the text for its whole window.
  send(bridge, {{"id", 3}, {"command", "paste"}, {"text", "there"}, {"token", token}});
  bridge.readLines(3, std::chrono::milliseconds(400));
  const auto signalled = Clock::now();
  bridge.signal(SIGTERM);
  EXPECT_EQ(bridge.waitForExit(std::chrono::seconds(5)), 0);
  // Well inside the 1.5 s window the delivery had left: its wait ended early.
  EXPECT_LT(Clock::now() - signalled, std::chrono::milliseconds(1000));
  EXPECT_EQ(replies(bridge).size(), 2u);
  EXPECT_EQ(bridge.errorOutput(), "");

  std::ifstream file(report);
  ASSERT_TRUE(file) << "no report written at exit";
  const Json written = Json::parse(file);
  std::filesystem::remove(report);
  EXPECT_EQ(written["keystrokes"], 2);  // the paste was under way
  EXPECT_EQ(written["clearsByUs"], 2);  // the delivery's write, then the restore
  EXPECT_EQ(written["clipboard"],
            Json::array({{{"public.utf8-plain-text", "the user's clipboard"}}}));
}

}  // namespace
}  // namespace caretlink::testing
