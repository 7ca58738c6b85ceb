// The requestor half of an X11 selection (ICCCM 2.4 and 2.7.2): converts one target of the
// current owner into a property of our window and reads it, following INCR transfers. Every
// conversion has deadlines and serves other X events while it waits (the run loop itself is not
// entered, so no request of the program can start meanwhile).
//
// Threading: main thread.
#pragma once

#include <X11/Xlib.h>

#include <cstddef>
#include <functional>

#include "caretlink/platform/linux/x11_connection.h"
#include "caretlink/platform/types.h"

namespace caretlink {

struct Conversion {
  enum class Outcome {
    kData,      // bytes, type and format hold the value
    kRefused,   // the owner answered that it cannot convert to the target
    kNoAnswer,  // no answer, or a transfer that stalled, within the deadline
    kTooLarge,  // the value exceeded the byte limit; the transfer was abandoned
  };
  Outcome outcome = Outcome::kNoAnswer;
  Bytes bytes;  // 8-bit data as is; 16- and 32-bit data as packed host-order values
  Atom type = None;
  int format = 8;
};

class X11SelectionRequestor {
 public:
  // How long the owner has to answer the request, and then for each INCR chunk.
  static constexpr double kAnswerSeconds = 1.0;

  explicit X11SelectionRequestor(X11Connection& connection);

  // `ownerGone`, asked whenever other events arrive, ends the wait early (no answer) once the
  // owner that was asked has gone or been replaced.
  Conversion convert(Atom selection, Atom target, std::size_t byteLimit,
                     const std::function<bool()>& ownerGone = nullptr);

 private:
  // Reads and deletes our property; false when it is not there.
  bool readProperty(Conversion& into, bool append, std::size_t byteLimit, bool& tooLarge,
                    std::size_t* chunkLength);
  Conversion readIncremental(std::size_t byteLimit, const std::function<bool()>& ownerGone);

  X11Connection& connection_;
  Atom property_;
};

}  // namespace caretlink
