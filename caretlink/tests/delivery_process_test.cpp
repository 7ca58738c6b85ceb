// The real request loop in its own process on the simulated desktop: termination while a
// delivery waits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "common/json.h"

namespace caretlink::testing {
namespace {

using common::Json;
using Clock = std::chrono::steady_clock;

// The sim bridge with its standard input and output on pipes.
class Bridge {
 public:
  Bridge(const std::string& scene, const std::string& reportPath) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0)
      throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], STDIN_FILENO);
      ::dup2(out[1], STDOUT_FILENO);
      ::close(in[1]);
      ::close(out[0]);
      ::execl(CARETLINK_SIM_BRIDGE, CARETLINK_SIM_BRIDGE, scene.c_str(), reportPath.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    in_ = in[1];
    out_ = out[0];
  }
  ~Bridge() {
    if (!status_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(in_);
    ::close(out_);
  }

  void send(const Json& request) {
    const std::string line = request.dump() + "\n";
    ASSERT_EQ(::write(in_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  }
  // The next reply line, or absent after the timeout or at end of output.
  std::optional<Json> reply(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (buffer_.find('\n') == std::string::npos && Clock::now() < deadline) {
      pollfd fd{out_, POLLIN, 0};
      if (::poll(&fd, 1, 20) <= 0)
        continue;
      char chunk[4096];
      const ssize_t n = ::read(out_, chunk, sizeof chunk);
      if (n <= 0)
        break;
      buffer_.append(chunk, n);
    }
    const auto end = buffer_.find('\n');
    if (end == std::string::npos)
      return std::nullopt;
    Json line = Json::parse(buffer_.substr(0, end));
    buffer_.erase(0, end + 1);
    return line;
  }
  void terminate() { ::kill(pid_, SIGTERM); }
  std::optional<int> waitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string buffer_;
  std::optional<int> status_;
};

TEST(DeliveryProcess, TerminationDuringAVerifiedPasteRestoresTheClipboardAndWritesNoReply) {
  const std::filesystem::path report =
      std::filesystem::temp_directory_path() / ("caretlink-report-" + std::to_string(::getpid()));
  std::filesystem::remove(report);
  Bridge bridge("editor", report.string());
  bridge.send({{"id", 1}, {"command", "configure"}, {"hostPid", 1}});
  bridge.send({{"id", 2}, {"command", "observe"}});
  ASSERT_TRUE(bridge.reply(std::chrono::seconds(5)));
  const auto observed = bridge.reply(std::chrono::seconds(5));
  ASSERT_TRUE(observed);
  const std::string token = (*observed)["result"]["selection"]["token"];

  // The editor ignores the keystroke, so the delivery waits for the text for its whole window.
  bridge.send({{"id", 3}, {"command", "paste"}, {"text", "there"}, {"token", token}});
  EXPECT_FALSE(bridge.reply(std::chrono::milliseconds(400)));
  const auto signalled = Clock::now();
  bridge.terminate();
  const auto status = bridge.waitForExit(std::chrono::seconds(5));
  ASSERT_TRUE(status);
  // Well inside the 1.5 s window the delivery had left: its wait ended early.
  EXPECT_LT(Clock::now() - signalled, std::chrono::milliseconds(1000));
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_FALSE(bridge.reply(std::chrono::milliseconds(50)));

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
