#include "caretlink/bridge/line_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace caretlink {

namespace {
constexpr std::size_t kChunkBytes = 1 << 16;
}

LineReader::LineReader(int fd, std::size_t maxLineBytes)
    : fd_(fd), maxLineBytes_(maxLineBytes), buffer_(kChunkBytes) {}

bool LineReader::fill() {
  if (ended_)
    return false;
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
    if (got > 0) {
      start_ = 0;
      end_ = static_cast<std::size_t>(got);
      return true;
    }
    if (got < 0 && errno == EINTR)
      continue;
    ended_ = true;
    return false;
  }
}

std::optional<Line> LineReader::next() {
  Line line;
  bool sawAnything = false;
  // One byte of slack keeps a "\r" that precedes the line feed, so that a line of exactly
  // the limit followed by "\r\n" is still accepted.
  const std::size_t keep = maxLineBytes_ + 1;
  for (;;) {
    if (start_ == end_ && !fill()) {
      if (!sawAnything)
        return std::nullopt;
      break;
    }
    sawAnything = true;
    const char* begin = buffer_.data() + start_;
    const std::size_t available = end_ - start_;
    const void* newline = std::memchr(begin, '\n', available);
    const std::size_t take =
        newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - begin) : available;
    if (!line.tooLong) {
      if (line.text.size() + take > keep) {
        line.tooLong = true;
        line.text = std::string();
      } else {
        // Grow by a quarter rather than doubling: a 16 MiB line then holds about 20 MiB, not
        // 32 MiB, while it waits to be parsed.
        const std::size_t needed = line.text.size() + take;
        if (needed > line.text.capacity()) {
          line.text.reserve(std::max(needed, line.text.capacity() + line.text.capacity() / 4));
        }
        line.text.append(begin, take);
      }
    }
    start_ += take;
    if (newline) {
      ++start_;
      break;
    }
  }
  if (!line.tooLong && !line.text.empty() && line.text.back() == '\r')
    line.text.pop_back();
  if (!line.tooLong && line.text.size() > maxLineBytes_) {
    line.tooLong = true;
    line.text = std::string();
  }
  return line;
}

}  // namespace caretlink
