// The opt-in decision log as a person reads it: why a capture was refused, which check
// stopped a delivery, which code each request got; and never the user's text.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "caretlink/tests/child_process.h"
#include "common/json.h"

namespace caretlink::testing {
namespace {

using namespace std::chrono_literals;
using common::Json;

class LogFile {
 public:
  LogFile()
      : path_(std::filesystem::temp_directory_path() /
              ("caretlink-decisions-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove(path_);
  }
  ~LogFile() { std::filesystem::remove(path_); }

  std::string path() const { return path_.string(); }
  std::string text() const {
    std::ifstream file(path_);
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
  }

 private:
  std::filesystem::path path_;
};

void send(ChildProcess& bridge, const Json& request) {
  bridge.write(request.dump() + "\n");
}

void expectContains(const std::string& log, const std::string& piece) {
  EXPECT_NE(log.find(piece), std::string::npos) << "missing \"" << piece << "\" in:\n" << log;
}

TEST(DecisionLog, TellsWhyAPasteWasNotConfirmedWithoutTheUsersText) {
  // The editor scene: "world" selected in "hello world", the user's clipboard holds text, and
  // the editor ignores the paste keystroke.
  LogFile log;
  ChildProcess bridge(
      {"/usr/bin/env", "CARETLINK_LOG=" + log.path(), CARETLINK_SIM_BRIDGE, "editor"});
  send(bridge, {{"id", 1}, {"command", "observe"}});
  send(bridge, {{"id", 2}, {"command", "configure"}, {"hostPid", 1}});
  send(bridge, {{"id", 3}, {"command", "observe"}});
  bridge.readLines(3, 5s);
  const Json observed = Json::parse(bridge.output().substr(bridge.output().rfind("{\"id\":3")));
  send(bridge, {{"id", 4},
                {"command", "paste"},
                {"text", "confidential words"},
                {"token", observed["result"]["selection"]["token"]}});
  send(bridge, {{"id", 5}, {"command", "paste"}, {"text", "more"}, {"token", "stale"}});
  bridge.closeInput();
  ASSERT_EQ(bridge.waitForExit(15s), 0);

  const std::string text = log.text();
  expectContains(text, "observe: refused, not configured yet");
  expectContains(text, "request 1 observe: PERMISSION_DENIED");
  expectContains(text, "selection of 5 UTF-16 units");
  expectContains(text, "request 4 paste (text: 18 UTF-16 units, token)");
  expectContains(text, "paste: the text was not read back where it was pasted");
  expectContains(text, ": VERIFY_FAILED");
  expectContains(text, "request 5 paste (text: 4 UTF-16 units, token): NO_TARGET");
  for (const char* private_text : {"world", "confidential", "the user's clipboard"})
    EXPECT_EQ(text.find(private_text), std::string::npos) << private_text << " in:\n" << text;
  // Each line is stamped and names the process.
  EXPECT_NE(text.find(" caretlink[" + std::to_string(bridge.pid()) + "] request 1 "),
            std::string::npos)
      << text;
  EXPECT_EQ(bridge.errorOutput(), "");

  struct stat status {};
  ASSERT_EQ(::stat(log.path().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST(DecisionLog, TheProgramReadsItsVariableAndStaysSilentOnItsStreams) {
  LogFile log;
  ChildProcess bridge({"/usr/bin/env", "-i", "CARETLINK_LOG=" + log.path(), CARETLINK_BINARY});
  send(bridge, {{"id", 1}, {"command", "configure"}, {"hostPid", 1}});
  send(bridge, {{"id", 2}, {"command", "observe"}});
  bridge.closeInput();
  ASSERT_EQ(bridge.waitForExit(10s), 0);
  expectContains(log.text(), "observe: refused, accessibility is not available");
  expectContains(log.text(), "request 2 observe: PERMISSION_DENIED, not trusted");
  EXPECT_EQ(bridge.errorOutput(), "");
  EXPECT_EQ(std::count(bridge.output().begin(), bridge.output().end(), '\n'), 2);
}

}  // namespace
}  // namespace caretlink::testing
