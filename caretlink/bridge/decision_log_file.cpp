#include "caretlink/bridge/decision_log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

namespace caretlink {
namespace {

// The descriptor of the log file, closed with the last copy of the sink.
class LogFile {
 public:
  explicit LogFile(int fd) : fd_(fd) {}
  ~LogFile() { ::close(fd_); }
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // One write per line, so lines of several processes sharing the file never interleave.
  void append(const std::string& line) const {
    [[maybe_unused]] const auto written = ::write(fd_, line.data(), line.size());
  }

 private:
  int fd_;
};

std::string timestamp() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm utc{};
  ::gmtime_r(&now.tv_sec, &utc);
  char text[40];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::string stamp(text, length);
  char fraction[24];
  std::snprintf(fraction, sizeof fraction, ".%03ldZ", now.tv_nsec / 1000000);
  return stamp + fraction;
}

}  // namespace

DecisionLog openDecisionLog(const char* path) {
  if (path == nullptr || *path == '\0')
    return DecisionLog{};
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0)
    return DecisionLog{};
  auto file = std::make_shared<const LogFile>(fd);
  const std::string prefix = " caretlink[" + std::to_string(::getpid()) + "] ";
  return DecisionLog([file, prefix](std::string_view decision) {
    std::string line = timestamp() + prefix;
    line.append(decision);
    line.push_back('\n');
    file->append(line);
  });
}

}  // namespace caretlink
