// Standard input and output on POSIX file descriptors 0 and 1.
#include "glossbridge/platform/standard_streams.h"

#include <unistd.h>

#include <cerrno>

namespace glossbridge {
namespace {

class PosixStandardStreams final : public StandardStreams {
 public:
  std::optional<std::size_t> readInput(std::span<char> into) override {
    ssize_t got;
    do {
      got = ::read(STDIN_FILENO, into.data(), into.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0)
      return std::nullopt;
    return static_cast<std::size_t>(got);
  }

  void writeOutput(std::string_view bytes) override {
    // One write call in practice; the loop only continues a write that a pipe cut short.
    while (!bytes.empty()) {
      const ssize_t put = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
      if (put < 0 && errno == EINTR)
        continue;
      if (put <= 0)
        return;
      bytes.remove_prefix(static_cast<std::size_t>(put));
    }
  }
};

}  // namespace

std::unique_ptr<StandardStreams> makeStandardStreams() {
  return std::make_unique<PosixStandardStreams>();
}

}  // namespace glossbridge
