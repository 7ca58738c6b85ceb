// A real GTK 3 application for the accessibility backend's tests: the fixture script in
// fixtures/, started on the test's desktop, driven by commands on its standard input, and
// always killed when the test ends.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace caretlink::testing {

class TextInputsApp {
 public:
  static constexpr const char* kPython = "/usr/bin/python3";

  static std::filesystem::path script() {
    return std::filesystem::path(CARETLINK_TEST_FIXTURES) / "atspi_text_inputs.py";
  }

  // Null when the application could not be started or did not show its window in time.
  static std::unique_ptr<TextInputsApp> start(const std::string& area, const std::string& entry,
                                              const std::string& password) {
    auto app = std::unique_ptr<TextInputsApp>(new TextInputsApp);
    int toChild[2];
    int fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0)
      return nullptr;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string path = script().string();
    std::vector<std::string> args = {kPython, path, area, entry, password};
    std::vector<char*> argv;
    for (auto& arg : args)
      argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&app->pid_, kPython, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    app->in_ = toChild[1];
    app->out_ = fromChild[0];
    if (spawned != 0) {
      app->pid_ = -1;
      return nullptr;
    }
    if (app->readLine(std::chrono::seconds(10)) != "ready")
      return nullptr;
    return app;
  }

  ~TextInputsApp() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (in_ >= 0)
      ::close(in_);
    if (out_ >= 0)
      ::close(out_);
  }
  TextInputsApp(const TextInputsApp&) = delete;
  TextInputsApp& operator=(const TextInputsApp&) = delete;

  pid_t pid() const { return pid_; }

  // Sends one command and waits until the application has applied it.
  bool command(const std::string& line) {
    const std::string bytes = line + "\n";
    if (::write(in_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      return false;
    return readLine(std::chrono::seconds(5)) == "ok";
  }

 private:
  TextInputsApp() = default;

  std::string readLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (const auto end = buffer_.find('\n'); end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd ready{out_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
        return {};
      char chunk[256];
      const ssize_t got = ::read(out_, chunk, sizeof chunk);
      if (got <= 0)
        return {};
      buffer_.append(chunk, static_cast<std::size_t>(got));
    }
  }

  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string buffer_;
};

}  // namespace caretlink::testing
