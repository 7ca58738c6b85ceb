#include "caretlink/platform/linux/x11_selection_requestor.h"

#include <X11/Xatom.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace caretlink {

X11SelectionRequestor::X11SelectionRequestor(X11Connection& connection)
    : connection_(connection), property_(connection.atom("_CARETLINK_SELECTION_0")) {}

Conversion X11SelectionRequestor::convert(Atom selection, Atom target, std::size_t byteLimit,
                                          const std::function<bool()>& ownerGone) {
  Display* display = connection_.display();
  const Window window = connection_.window();
  XDeleteProperty(display, window, property_);
  XConvertSelection(display, selection, target, property_, window, CurrentTime);
  XFlush(display);
  const auto notify = connection_.waitForEvent(
      [&](const XEvent& e) {
        return e.type == SelectionNotify && e.xselection.requestor == window &&
               e.xselection.selection == selection && e.xselection.target == target;
      },
      X11Connection::now() + kAnswerSeconds, ownerGone);
  Conversion result;
  if (!notify)
    return result;
  if (notify->xselection.property == None) {
    result.outcome = Conversion::Outcome::kRefused;
    return result;
  }
  bool tooLarge = false;
  if (!readProperty(result, false, byteLimit, tooLarge, nullptr)) {
    result.outcome = tooLarge ? Conversion::Outcome::kTooLarge : Conversion::Outcome::kRefused;
    return result;
  }
  if (result.type == connection_.atom("INCR"))
    return readIncremental(byteLimit, ownerGone);
  result.outcome = Conversion::Outcome::kData;
  return result;
}

bool X11SelectionRequestor::readProperty(Conversion& into, bool append, std::size_t byteLimit,
                                         bool& tooLarge, std::size_t* chunkLength) {
  Display* display = connection_.display();
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Length in 32-bit units: everything up to the limit, and one unit more to see an overflow.
  const long units = static_cast<long>(byteLimit / 4 + 1);
  if (XGetWindowProperty(display, connection_.window(), property_, 0, units, True, AnyPropertyType,
                         &type, &format, &count, &after, &data) != Success) {
    return false;
  }
  if (type == None) {
    if (data)
      XFree(data);
    return false;
  }
  std::size_t bytes = 0;
  std::string chunk;
  if (format == 32) {
    const long* values = reinterpret_cast<const long*>(data);
    chunk.resize(count * 4);
    for (unsigned long i = 0; i < count; ++i) {
      const auto value = static_cast<std::uint32_t>(values[i]);
      std::memcpy(chunk.data() + 4 * i, &value, 4);
    }
  } else if (format == 16) {
    chunk.assign(reinterpret_cast<const char*>(data), count * 2);
  } else {
    chunk.assign(reinterpret_cast<const char*>(data), count);
  }
  bytes = chunk.size();
  XFree(data);
  if (after > 0 || (append ? into.bytes.size() : 0) + bytes > byteLimit) {
    // Too large to keep: the property was not deleted by the read.
    XDeleteProperty(display, connection_.window(), property_);
    tooLarge = true;
    return false;
  }
  if (append) {
    into.bytes += chunk;
  } else {
    into.bytes = std::move(chunk);
    into.type = type;
    into.format = format;
  }
  if (chunkLength)
    *chunkLength = bytes;
  return true;
}

Conversion X11SelectionRequestor::readIncremental(std::size_t byteLimit,
                                                  const std::function<bool()>& ownerGone) {
  // Reading the INCR property deleted it, which asks the owner for the first chunk.
  Display* display = connection_.display();
  const Window window = connection_.window();
  const Atom property = property_;
  Conversion result;
  bool first = true;
  for (;;) {
    const auto event = connection_.waitForEvent(
        [&](const XEvent& e) {
          return e.type == PropertyNotify && e.xproperty.window == window &&
                 e.xproperty.atom == property && e.xproperty.state == PropertyNewValue;
        },
        X11Connection::now() + kAnswerSeconds, ownerGone);
    bool tooLarge = false;
    std::size_t length = 0;
    if (!event || !readProperty(result, !first, byteLimit, tooLarge, &length)) {
      // The owner may go on writing into this property: use another one from now on.
      static constexpr int kProperties = 4;
      const std::string name = connection_.atomName(property_);
      const int next = (name.back() - '0' + 1) % kProperties;
      property_ = connection_.atom("_CARETLINK_SELECTION_" + std::to_string(next));
      result.outcome = tooLarge ? Conversion::Outcome::kTooLarge : Conversion::Outcome::kNoAnswer;
      result.bytes.clear();
      XFlush(display);
      return result;
    }
    first = false;
    if (length == 0) {
      result.outcome = Conversion::Outcome::kData;
      return result;
    }
  }
}

}  // namespace caretlink
