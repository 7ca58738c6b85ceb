// What the desktop tests (X11 and Wayland) share: files holding fixture bytes, and the other
// programs of the desktop run to their end while the test's own connection keeps serving (its
// clipboard above all: a program that reads our clipboard waits for us).
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "caretlink/tests/child_process.h"

namespace caretlink::testing {

// A file with the given bytes, removed with the object.
class TempFile {
 public:
  explicit TempFile(const std::string& bytes) {
    char name[] = "/tmp/caretlink-test-XXXXXX";
    const int fd = ::mkstemp(name);
    ::close(fd);
    path_ = name;
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  ~TempFile() { ::unlink(path_.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct FinishedProgram {
  std::optional<int> status;  // absent when it did not end in time
  std::string output;
};

// Serves the test's connection until the condition holds or the seconds pass.
using PumpUntil = std::function<bool(const std::function<bool()>& condition, double seconds)>;

// Runs a program with `input` on its standard input to its end, serving meanwhile.
inline FinishedProgram runWhileServing(std::vector<std::string> argv, const std::string& input,
                                       double seconds, const PumpUntil& pumpUntil) {
  ChildProcess child(std::move(argv));
  if (!input.empty())
    child.write(input);
  child.closeInput();
  std::optional<int> status;
  pumpUntil(
      [&] {
        status = child.waitForExit(std::chrono::milliseconds(1));
        return status.has_value();
      },
      seconds);
  return {status, child.output()};
}

inline std::string randomBytes(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (auto& c : bytes)
    c = static_cast<char>(generator() & 0xFF);
  return bytes;
}

// Eight bytes of PNG signature and some more: the clipboard never decodes it.
inline std::string pngLikeBytes() {
  return std::string("\x89PNG\r\n\x1a\n", 8) + randomBytes(3000, 7) + std::string(1, '\0');
}

}  // namespace caretlink::testing
