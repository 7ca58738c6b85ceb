// Port: the process's standard input and standard output, as raw bytes. Calls block; none
// throws.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace glossbridge {

class StandardStreams {
 public:
  virtual ~StandardStreams() = default;

  // Reads at most `maxBytes` bytes of standard input into `chunk`, replacing its contents.
  // An empty chunk means end of input. Returns false when the read fails.
  virtual bool readInput(std::string& chunk, std::size_t maxBytes) = 0;

  // Writes all of `bytes` to standard output in one write. A failure is not reported: the
  // program has nowhere else to tell it.
  virtual void writeOutput(std::string_view bytes) = 0;
};

// The process's own streams (defined by the backend the build selects).
std::unique_ptr<StandardStreams> makeStandardStreams();

}  // namespace glossbridge
