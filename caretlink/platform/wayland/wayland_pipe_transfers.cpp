#include "caretlink/platform/wayland/wayland_pipe_transfers.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace caretlink {

PipeWriters::~PipeWriters() {
  for (Transfer& transfer : transfers_) {
    if (transfer.watch) {
      connection_.unwatch(*transfer.watch);
    }
    close(transfer.fd);
  }
}

void PipeWriters::start(int fd, std::shared_ptr<const Bytes> bytes) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  transfers_.push_back({fd, std::move(bytes), 0, std::nullopt});
  TransferId id = std::prev(transfers_.end());
  if (advance(*id)) {
    finish(id);
    return;
  }
  id->watch = connection_.watch(fd, POLLOUT, kStaleSeconds, [this, id](short revents) {
    // No revents: the reader took nothing for kStaleSeconds.
    if (revents == 0 || (revents & (POLLERR | POLLHUP)) != 0 || advance(*id)) {
      finish(id);
    }
  });
}

bool PipeWriters::advance(Transfer& transfer) {
  const Bytes& bytes = *transfer.bytes;
  while (transfer.offset < bytes.size()) {
    const ssize_t written =
        write(transfer.fd, bytes.data() + transfer.offset, bytes.size() - transfer.offset);
    if (written > 0) {
      transfer.offset += static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      // EAGAIN: the pipe is full, wait for the reader. Anything else: the reader is gone.
      return !(written < 0 && errno == EAGAIN);
    }
  }
  return true;
}

void PipeWriters::finish(TransferId id) {
  if (id->watch) {
    connection_.unwatch(*id->watch);
  }
  close(id->fd);
  transfers_.erase(id);
}

PipeRead readPipe(WaylandConnection& connection, int fd, std::size_t limit, double answerSeconds,
                  const std::function<bool()>& gone) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  PipeRead result;
  bool finished = false;
  bool progressed = false;
  auto watch = connection.watch(fd, POLLIN, 0, [&](short revents) {
    if ((revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
      return;
    }
    char buffer[65536];
    for (;;) {
      const ssize_t got = read(fd, buffer, sizeof buffer);
      if (got > 0) {
        progressed = true;
        if (result.bytes.size() + static_cast<std::size_t>(got) > limit) {
          result.outcome = PipeRead::Outcome::kTooLarge;
          finished = true;
          return;
        }
        result.bytes.append(buffer, static_cast<std::size_t>(got));
      } else if (got < 0 && errno == EINTR) {
        continue;
      } else if (got < 0 && errno == EAGAIN) {
        return;
      } else {
        // End of the value (or a broken pipe, which ends it as well).
        result.outcome = PipeRead::Outcome::kData;
        finished = true;
        return;
      }
    }
  });
  bool abandoned = false;
  while (!finished && !abandoned) {
    progressed = false;
    const bool stop = connection.dispatchUntil(
        [&] {
          if (!finished && gone && gone()) {
            abandoned = true;
          }
          return finished || abandoned || progressed;
        },
        answerSeconds);
    if (!stop) {
      break;  // no progress in time, or the connection is lost
    }
  }
  connection.unwatch(watch);
  close(fd);
  if (abandoned) {
    result.outcome = PipeRead::Outcome::kGone;
  }
  if (result.outcome != PipeRead::Outcome::kData) {
    result.bytes.clear();
  }
  return result;
}

}  // namespace caretlink
