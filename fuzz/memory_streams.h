// glossbridge's standard streams over fixed bytes: input served in the short reads a pipe gives,
// output kept for the checks of a fuzz target.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "glossbridge/platform/standard_streams.h"

namespace fuzzing {

class MemoryStreams final : public glossbridge::StandardStreams {
 public:
  // Reads return at most `readSize` bytes, so the reader's loop is exercised as with a pipe.
  MemoryStreams(std::string_view input, std::size_t readSize)
      : input_(input), readSize_(std::max<std::size_t>(readSize, 1)) {}

  std::optional<std::size_t> readInput(std::span<char> into) override {
    const std::size_t count = std::min({into.size(), readSize_, input_.size() - offset_});
    std::memcpy(into.data(), input_.data() + offset_, count);
    offset_ += count;
    return count;
  }

  void writeOutput(std::string_view bytes) override {
    output_.append(bytes);
    ++writes_;
  }

  const std::string& output() const { return output_; }
  int writes() const { return writes_; }

 private:
  std::string_view input_;
  std::size_t readSize_;
  std::size_t offset_ = 0;
  std::string output_;
  int writes_ = 0;
};

}  // namespace fuzzing
