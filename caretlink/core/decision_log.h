// An opt-in record of caretlink's decisions, for a person finding out why a capture or a paste
// did not happen: why a target was refused, which check stopped a delivery, why a paste could
// not be confirmed, which code each request got. One line per decision, written nowhere unless
// the process was started with a log (see bridge/decision_log_file.h).
//
// Privacy: a line never holds clipboard content, selected or delivered text. Callers pass
// lengths, types, process ids, application names and codes only.
#pragma once

#include <functional>
#include <sstream>
#include <string_view>
#include <utility>

namespace caretlink {

class DecisionLog {
 public:
  using Sink = std::function<void(std::string_view line)>;

  // Records nothing.
  DecisionLog() = default;
  explicit DecisionLog(Sink sink) : sink_(std::move(sink)) {}

  bool enabled() const { return static_cast<bool>(sink_); }

  // One line made of the parts; nothing is formatted when the log is off.
  template <typename... Parts>
  void note(const Parts&... parts) const {
    if (!sink_)
      return;
    std::ostringstream line;
    (line << ... << parts);
    sink_(line.str());
  }

 private:
  Sink sink_;
};

}  // namespace caretlink
