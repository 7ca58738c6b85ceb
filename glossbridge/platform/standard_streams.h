// Port: the process's standard input and standard output, as raw bytes. Calls block; none
// throws.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace glossbridge {

class StandardStreams {
 public:
  virtual ~StandardStreams() = default;

  // Reads at most `into.size()` bytes of standard input into `into`. Returns how many arrived
  // (0 at end of input), or nothing when the read fails.
  virtual std::optional<std::size_t> readInput(std::span<char> into) = 0;

  // Writes all of `bytes` to standard output in one write. A failure is not reported: the
  // program has nowhere else to tell it.
  virtual void writeOutput(std::string_view bytes) = 0;
};

// The process's own streams (defined by the backend the build selects).
std::unique_ptr<StandardStreams> makeStandardStreams();

}  // namespace glossbridge
