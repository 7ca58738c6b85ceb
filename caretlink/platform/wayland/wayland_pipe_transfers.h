// The two ends of a clipboard transfer on Wayland: the data of one MIME type travels through a
// pipe whose other end the compositor hands to the peer.
//
// - PipeWriters serves our values: each write runs without blocking the program (the reader
//   may be slow or large values may not fit in the pipe), goes on after we lost the selection,
//   and is dropped when the reader takes nothing for kStaleSeconds.
// - readPipe reads another owner's value with a deadline per step of progress and a byte
//   limit, serving the connection's events and other transfers meanwhile.
//
// The program ignores SIGPIPE (bridge/termination.cpp), so a reader that goes away shows up as
// EPIPE, not as a signal.
//
// Threading: main thread.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <optional>

#include "caretlink/platform/types.h"
#include "caretlink/platform/wayland/wayland_connection.h"

namespace caretlink {

class PipeWriters {
 public:
  static constexpr double kStaleSeconds = 5.0;

  explicit PipeWriters(WaylandConnection& connection) : connection_(connection) {}
  ~PipeWriters();
  PipeWriters(const PipeWriters&) = delete;
  PipeWriters& operator=(const PipeWriters&) = delete;

  // Takes ownership of `fd` and writes `bytes` into it, then closes it.
  void start(int fd, std::shared_ptr<const Bytes> bytes);
  std::size_t underWay() const { return transfers_.size(); }

 private:
  struct Transfer {
    int fd;
    std::shared_ptr<const Bytes> bytes;
    std::size_t offset = 0;
    std::optional<WaylandConnection::WatchId> watch;
  };
  using TransferId = std::list<Transfer>::iterator;

  // Writes what the pipe takes now; true when the transfer is over (done or failed).
  static bool advance(Transfer& transfer);
  void finish(TransferId id);

  WaylandConnection& connection_;
  std::list<Transfer> transfers_;
};

struct PipeRead {
  enum class Outcome {
    kData,      // the writer closed the pipe: bytes hold the whole value (maybe empty)
    kNoAnswer,  // no progress within the deadline
    kTooLarge,  // the value exceeded the limit; reading stopped
    kGone,      // `gone` held before the value was complete
  };
  Outcome outcome = Outcome::kNoAnswer;
  Bytes bytes;
};

// Reads `fd` (which it closes) to its end. `answerSeconds` is allowed before the first byte
// and between any two steps of progress; `gone`, asked whenever events arrive, abandons the
// read (the selection that was asked has been replaced).
PipeRead readPipe(WaylandConnection& connection, int fd, std::size_t limit, double answerSeconds,
                  const std::function<bool()>& gone);

}  // namespace caretlink
