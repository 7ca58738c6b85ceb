// Runs a program with its standard input and output on pipes, for tests that drive the real
// process: write lines, close input, send signals, collect output and the exit status.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace caretlink::testing {

class ChildProcess {
 public:
  explicit ChildProcess(std::vector<std::string> argv);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Writes everything (blocking); false when the child stopped reading.
  bool write(const std::string& bytes);
  void closeInput();
  void signal(int number) { ::kill(pid_, number); }

  // Reads standard output until it has `count` lines or the timeout passes.
  std::string readLines(std::size_t count, std::chrono::milliseconds timeout);
  // Waits for the exit; absent on timeout. Collects the remaining output.
  std::optional<int> waitForExit(std::chrono::milliseconds timeout);

  pid_t pid() const { return pid_; }
  const std::string& output() const { return output_; }
  // Waits up to the timeout for more output, then hands over everything collected so far, so
  // that a long run can consume its replies as they come.
  std::string takeOutput(std::chrono::milliseconds timeout);
  const std::string& errorOutput() const { return error_; }

 private:
  void pump(std::chrono::milliseconds timeout);

  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  int err_ = -1;
  std::string output_;
  std::string error_;
  std::optional<int> status_;
};

}  // namespace caretlink::testing
