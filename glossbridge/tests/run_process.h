// Runs a program as a child process with given standard input, and collects its standard
// output, standard error and exit status. For process-level tests.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace glossbridge::testing {

struct ProcessResult {
  std::string out;
  std::string err;
  int exitStatus = -1;    // the exit status when the child exited normally, else -1
  int signal = 0;         // the signal that ended the child, if one did
  bool timedOut = false;  // killed after the deadline
};

struct ProcessOptions {
  std::string input;           // written to the child's standard input, then closed
  std::optional<int> inputFd;  // instead of `input`: this descriptor as standard input
  bool endlessInput = false;   // instead of `input`: write until the child stops reading
  bool noInput = false;        // instead of `input`: descriptor 0 closed in the child
  bool noOutput = false;       // descriptor 1 closed in the child
  std::chrono::milliseconds timeout{30000};
};

// Options in brief.
inline ProcessOptions withInput(std::string input,
                                std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
  ProcessOptions options;
  options.input = std::move(input);
  options.timeout = timeout;
  return options;
}
inline ProcessOptions withInputFd(int fd) {
  ProcessOptions options;
  options.inputFd = fd;
  return options;
}
inline ProcessOptions withoutInput() {
  ProcessOptions options;
  options.noInput = true;
  return options;
}
inline ProcessOptions withEndlessInput() {
  ProcessOptions options;
  options.endlessInput = true;
  return options;
}

// Runs `argv` (argv[0] is the program's path). Stops writing standard input when the child
// closes it; that is not an error.
ProcessResult runProcess(const std::vector<std::string>& argv, const ProcessOptions& options);

// Contents of a file, or nothing.
std::optional<std::string> readFile(const std::string& path);

}  // namespace glossbridge::testing
