// Reads lines from a file descriptor without ever holding more than the longest line worth
// keeping: a line past the limit is skipped to its end and reported as too long.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace caretlink {

struct Line {
  std::string text;      // without "\n" or "\r\n"; empty when too long
  bool tooLong = false;  // longer than the limit; its bytes were dropped
};

class LineReader {
 public:
  LineReader(int fd, std::size_t maxLineBytes);

  // The next line, or absent at end of input (or on a read error). A last line without a
  // line feed still counts as a line.
  std::optional<Line> next();

 private:
  bool fill();

  int fd_;
  std::size_t maxLineBytes_;
  std::vector<char> buffer_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
};

}  // namespace caretlink
