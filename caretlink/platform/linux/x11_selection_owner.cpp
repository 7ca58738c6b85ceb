#include "caretlink/platform/linux/x11_selection_owner.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace caretlink {
namespace {

// Below the core protocol's request limit (262,140 bytes) with room for the request header,
// and a multiple of 4 so that 32-bit data is never split.
constexpr std::size_t kMaxChunkBytes = 256 * 1024 - 4096;

}  // namespace

X11SelectionOwner::X11SelectionOwner(X11Connection& connection, Atom selection)
    : connection_(connection), selection_(selection) {}

std::size_t X11SelectionOwner::chunkBytes() const {
  long units = XExtendedMaxRequestSize(connection_.display());
  if (units == 0)
    units = XMaxRequestSize(connection_.display());
  const std::size_t limit = static_cast<std::size_t>(units) * 4;
  const std::size_t chunk = limit > 8192 ? std::min(kMaxChunkBytes, limit - 4096) : 4096;
  return chunk & ~static_cast<std::size_t>(3);
}

bool X11SelectionOwner::take(Time time) {
  Display* display = connection_.display();
  targets_.clear();
  order_.clear();
  XSetSelectionOwner(display, selection_, connection_.window(), time);
  // The server ignores a request older than the current owner's; ask who owns it now.
  owns_ = XGetSelectionOwner(display, selection_) == connection_.window();
  if (owns_)
    time_ = time;
  return owns_;
}

void X11SelectionOwner::serve(std::map<Atom, ServedTarget> targets, std::vector<Atom> order) {
  targets_ = std::move(targets);
  order_ = std::move(order);
}

void X11SelectionOwner::release() {
  if (owns_)
    XSetSelectionOwner(connection_.display(), selection_, None, time_);
  owns_ = false;
  targets_.clear();
  order_.clear();
}

bool X11SelectionOwner::handleEvent(XEvent& event) {
  dropStaleTransfers();
  switch (event.type) {
    case SelectionRequest:
      if (event.xselectionrequest.selection != selection_ ||
          event.xselectionrequest.owner != connection_.window())
        return false;
      onRequest(event.xselectionrequest);
      return true;
    case SelectionClear:
      if (event.xselectionclear.selection != selection_ ||
          event.xselectionclear.window != connection_.window())
        return false;
      // A clear can be older than a later take of ours: believe the server.
      if (XGetSelectionOwner(connection_.display(), selection_) != connection_.window()) {
        owns_ = false;
        targets_.clear();
        order_.clear();
      }
      return true;
    case PropertyNotify:
      return event.xproperty.state == PropertyDelete && onPropertyDeleted(event.xproperty);
    default:
      return false;
  }
}

void X11SelectionOwner::onRequest(const XSelectionRequestEvent& request) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = request.display;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.time = request.time;
  reply.xselection.property = None;

  // Obsolete requestors name no property: use the target's name (ICCCM 2.2).
  const Atom property = request.property != None ? request.property : request.target;
  const bool current = owns_ && (request.time == CurrentTime || request.time >= time_);
  if (current) {
    const bool done = request.target == connection_.atom("MULTIPLE")
                          ? request.property != None && convertMultiple(request.requestor, property)
                          : convert(request.requestor, request.target, property);
    if (done)
      reply.xselection.property = property;
  }
  XSendEvent(connection_.display(), request.requestor, False, NoEventMask, &reply);
  XFlush(connection_.display());
}

bool X11SelectionOwner::convert(Window requestor, Atom target, Atom property) {
  if (target == connection_.atom("TARGETS")) {
    std::vector<long> atoms = {static_cast<long>(connection_.atom("TARGETS")),
                               static_cast<long>(connection_.atom("TIMESTAMP")),
                               static_cast<long>(connection_.atom("MULTIPLE"))};
    for (Atom data : order_)
      atoms.push_back(static_cast<long>(data));
    XChangeProperty(connection_.display(), requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()),
                    static_cast<int>(atoms.size()));
    return true;
  }
  if (target == connection_.atom("TIMESTAMP")) {
    const long time = static_cast<long>(time_);
    XChangeProperty(connection_.display(), requestor, property, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&time), 1);
    return true;
  }
  const auto found = targets_.find(target);
  if (found == targets_.end())
    return false;
  const ServedTarget& served = found->second;
  const Bytes& bytes = *served.bytes;
  if (bytes.size() <= chunkBytes()) {
    writeProperty(requestor, property, served.type, served.format, bytes.data(), bytes.size(),
                  PropModeReplace);
    return true;
  }
  // INCR (ICCCM 2.7.2): announce a lower bound of the size; each deletion of the property by
  // the requestor asks for the next chunk, and an empty chunk ends the transfer.
  XSelectInput(connection_.display(), requestor, PropertyChangeMask);
  const long size = static_cast<long>(bytes.size());
  XChangeProperty(connection_.display(), requestor, property, connection_.atom("INCR"), 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&size), 1);
  transfers_.push_back(Transfer{requestor, property, served, 0, false,
                                X11Connection::now() + kStaleTransferSeconds});
  return true;
}

bool X11SelectionOwner::convertMultiple(Window requestor, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(connection_.display(), requestor, property, 0, 0x100000, False,
                         AnyPropertyType, &type, &format, &count, &after, &data) != Success ||
      !data || format != 32 || count % 2 != 0) {
    if (data)
      XFree(data);
    return false;
  }
  std::vector<long> pairs(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
  XFree(data);
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
    const Atom target = static_cast<Atom>(pairs[i]);
    const Atom into = static_cast<Atom>(pairs[i + 1]);
    if (into == None || target == connection_.atom("MULTIPLE") || !convert(requestor, target, into))
      pairs[i + 1] = None;
  }
  XChangeProperty(connection_.display(), requestor, property, type, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(pairs.data()),
                  static_cast<int>(pairs.size()));
  return true;
}

void X11SelectionOwner::writeProperty(Window requestor, Atom property, Atom type, int format,
                                      const char* data, std::size_t bytes, int mode) {
  Display* display = connection_.display();
  if (format == 32) {
    // Xlib takes 32-bit property data as an array of long.
    std::vector<long> values(bytes / 4);
    for (std::size_t i = 0; i < values.size(); ++i) {
      std::uint32_t value;
      std::memcpy(&value, data + 4 * i, 4);
      values[i] = static_cast<long>(value);
    }
    XChangeProperty(display, requestor, property, type, 32, mode,
                    reinterpret_cast<const unsigned char*>(values.data()),
                    static_cast<int>(values.size()));
  } else if (format == 16) {
    std::vector<short> values(bytes / 2);
    std::memcpy(values.data(), data, values.size() * 2);
    XChangeProperty(display, requestor, property, type, 16, mode,
                    reinterpret_cast<const unsigned char*>(values.data()),
                    static_cast<int>(values.size()));
  } else {
    XChangeProperty(display, requestor, property, type, 8, mode,
                    reinterpret_cast<const unsigned char*>(data), static_cast<int>(bytes));
  }
}

bool X11SelectionOwner::onPropertyDeleted(const XPropertyEvent& event) {
  for (auto it = transfers_.begin(); it != transfers_.end(); ++it) {
    if (it->requestor != event.window || it->property != event.atom)
      continue;
    Transfer& transfer = *it;
    if (transfer.lastChunkSent) {
      // The requestor has read the final empty chunk.
      const Window requestor = transfer.requestor;
      transfers_.erase(it);
      stopWatching(requestor);
      return true;
    }
    const Bytes& bytes = *transfer.target.bytes;
    const std::size_t length = std::min(chunkBytes(), bytes.size() - transfer.offset);
    writeProperty(transfer.requestor, transfer.property, transfer.target.type,
                  transfer.target.format, bytes.data() + transfer.offset, length, PropModeReplace);
    transfer.offset += length;
    transfer.lastChunkSent = length == 0;
    transfer.deadline = X11Connection::now() + kStaleTransferSeconds;
    XFlush(connection_.display());
    return true;
  }
  return false;
}

void X11SelectionOwner::dropStaleTransfers() {
  const double now = X11Connection::now();
  for (auto it = transfers_.begin(); it != transfers_.end();) {
    if (it->deadline < now) {
      const Window requestor = it->requestor;
      it = transfers_.erase(it);
      stopWatching(requestor);
    } else {
      ++it;
    }
  }
}

void X11SelectionOwner::stopWatching(Window requestor) {
  for (const auto& transfer : transfers_) {
    if (transfer.requestor == requestor)
      return;
  }
  // Errors here (a requestor window already destroyed) are only counted.
  XSelectInput(connection_.display(), requestor, NoEventMask);
  XFlush(connection_.display());
}

}  // namespace caretlink
