// The owner half of an X11 selection (ICCCM 2.2 and 2.5-2.7): takes ownership with a real
// timestamp and confirms it, answers SelectionRequest for TARGETS, TIMESTAMP, MULTIPLE and each
// data target it serves, sends large values with the INCR protocol, and keeps serving a transfer
// under way after it has lost ownership. Stale transfers (a requestor that stopped deleting the
// property) are dropped after kStaleTransferSeconds.
//
// Threading: main thread; fed one event at a time through handleEvent.
#pragma once

#include <X11/Xlib.h>

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "caretlink/platform/linux/x11_connection.h"
#include "caretlink/platform/types.h"

namespace caretlink {

// The bytes of one target exactly as they go into the property: 8-bit data as is; 16- and
// 32-bit data as packed host-order 16- or 32-bit values.
struct ServedTarget {
  std::shared_ptr<const Bytes> bytes;
  Atom type = None;
  int format = 8;
};

class X11SelectionOwner {
 public:
  static constexpr double kStaleTransferSeconds = 5.0;

  X11SelectionOwner(X11Connection& connection, Atom selection);

  // Becomes the owner at `time` (a real server timestamp) serving nothing yet; true only when
  // the server confirms our window as the owner.
  bool take(Time time);
  // The targets served from now on, listed by TARGETS in the given order.
  void serve(std::map<Atom, ServedTarget> targets, std::vector<Atom> order);
  // Gives up ownership (nothing is served any more; transfers under way go on).
  void release();

  // As far as the events read so far tell.
  bool owns() const { return owns_; }
  Time ownershipTime() const { return time_; }
  // The data targets served (meta-targets excluded), in TARGETS order.
  const std::vector<Atom>& dataTargets() const { return order_; }
  bool transfersUnderWay() const { return !transfers_.empty(); }

  // True when the event belonged to the owner (requests, clears, INCR deletions).
  bool handleEvent(XEvent& event);

 private:
  struct Transfer {
    Window requestor;
    Atom property;
    ServedTarget target;
    std::size_t offset = 0;
    bool lastChunkSent = false;
    double deadline;
  };

  void onRequest(const XSelectionRequestEvent& request);
  // Puts one target into the requestor's property, or starts an INCR transfer. False when the
  // target is not served.
  bool convert(Window requestor, Atom target, Atom property);
  bool convertMultiple(Window requestor, Atom property);
  void writeProperty(Window requestor, Atom property, Atom type, int format, const char* data,
                     std::size_t bytes, int mode);
  bool onPropertyDeleted(const XPropertyEvent& event);
  void dropStaleTransfers();
  void stopWatching(Window requestor);
  std::size_t chunkBytes() const;

  X11Connection& connection_;
  Atom selection_;
  bool owns_ = false;
  Time time_ = CurrentTime;
  std::map<Atom, ServedTarget> targets_;
  std::vector<Atom> order_;
  std::list<Transfer> transfers_;
};

}  // namespace caretlink
