// A small X client for the X11 tests: the other programs of a desktop that the tests need and
// that no Debian tool plays exactly. It prints "ready" once in place and runs until its
// standard input closes.
//
//   grab-keyboard        holds an active keyboard grab (what a password prompt does)
//   owner TYPE=FILE...   owns CLIPBOARD and serves each TYPE with the bytes of FILE; answers
//                        TARGETS; refuses anything else (with "refuse:TYPE" it lists TYPE in
//                        TARGETS but refuses to convert it)
//   silent-owner         owns CLIPBOARD and never answers a request
//   clipboard-manager    owns CLIPBOARD_MANAGER; on SAVE_TARGETS copies every target the
//                        clipboard's owner names, owns CLIPBOARD with the copies, confirms, and
//                        prints "saved N" (N targets)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

Display* display = nullptr;
Window window = None;

Atom atom(const char* name) {
  return XInternAtom(display, name, False);
}

void say(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Runs until standard input closes, handing each X event to `handle`.
template <typename Handler>
void serve(Handler handle) {
  for (;;) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      handle(event);
    }
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {0, POLLIN, 0}};
    poll(fds, 2, 1000);
    if (fds[1].revents) {
      char buffer[256];
      if (read(0, buffer, sizeof buffer) <= 0)
        return;
    }
  }
}

Time serverTime() {
  XSelectInput(display, window, PropertyChangeMask);
  unsigned char none = 0;
  XChangeProperty(display, window, atom("_HELPER_TIME"), XA_INTEGER, 8, PropModeAppend, &none, 0);
  XEvent event;
  do {
    XWindowEvent(display, window, PropertyChangeMask, &event);
  } while (event.xproperty.atom != atom("_HELPER_TIME"));
  return event.xproperty.time;
}

struct Value {
  std::string bytes;
  Atom type;
  int format;
};

// The answer to a selection request; `property` None refuses it.
XEvent selectionNotify(const XSelectionRequestEvent& request, Atom property) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.time = request.time;
  reply.xselection.property = property;
  return reply;
}

// Serves `values` for CLIPBOARD while we own it (no INCR: the tests keep these small).
void answer(const XSelectionRequestEvent& request, const std::map<Atom, Value>& values,
            const std::set<Atom>& refused) {
  XEvent reply = selectionNotify(request, None);
  const Atom property = request.property ? request.property : request.target;
  if (request.target == atom("TARGETS")) {
    std::vector<long> targets = {static_cast<long>(atom("TARGETS"))};
    for (const auto& entry : values)
      targets.push_back(static_cast<long>(entry.first));
    for (Atom a : refused)
      targets.push_back(static_cast<long>(a));
    XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(targets.data()),
                    static_cast<int>(targets.size()));
    reply.xselection.property = property;
  } else if (auto found = values.find(request.target); found != values.end()) {
    const Value& value = found->second;
    if (value.format == 32) {
      std::vector<long> longs(value.bytes.size() / 4);
      for (std::size_t i = 0; i < longs.size(); ++i) {
        unsigned int v;
        std::memcpy(&v, value.bytes.data() + 4 * i, 4);
        longs[i] = v;
      }
      XChangeProperty(display, request.requestor, property, value.type, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(longs.data()),
                      static_cast<int>(longs.size()));
    } else {
      XChangeProperty(display, request.requestor, property, value.type, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(value.bytes.data()),
                      static_cast<int>(value.bytes.size()));
    }
    reply.xselection.property = property;
  }
  XSendEvent(display, request.requestor, False, NoEventMask, &reply);
  XFlush(display);
}

int grabKeyboard() {
  for (int i = 0; i < 100; ++i) {
    if (XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync,
                      CurrentTime) == GrabSuccess) {
      XSync(display, False);
      say("ready");
      serve([](XEvent&) {});
      return 0;
    }
    usleep(20000);
  }
  return 1;
}

int owner(int argc, char** argv, bool silent) {
  std::map<Atom, Value> values;
  std::set<Atom> refused;
  for (int i = 2; i < argc; ++i) {
    const std::string spec = argv[i];
    if (spec.rfind("refuse:", 0) == 0) {
      refused.insert(atom(spec.substr(7).c_str()));
      continue;
    }
    const auto equals = spec.find('=');
    std::ifstream file(spec.substr(equals + 1), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const Atom target = atom(spec.substr(0, equals).c_str());
    values[target] = Value{bytes, target, 8};
  }
  const Time time = serverTime();
  XSetSelectionOwner(display, atom("CLIPBOARD"), window, time);
  if (XGetSelectionOwner(display, atom("CLIPBOARD")) != window)
    return 1;
  say("ready");
  serve([&](XEvent& event) {
    if (event.type == SelectionRequest && !silent)
      answer(event.xselectionrequest, values, refused);
  });
  return 0;
}

// Converts CLIPBOARD to `target` into our property; absent on refusal or silence.
bool fetch(Atom target, Value& into) {
  const Atom property = atom("_HELPER_DATA");
  XConvertSelection(display, atom("CLIPBOARD"), target, property, window, CurrentTime);
  XFlush(display);
  for (int waited = 0; waited < 200; ++waited) {
    XEvent event;
    if (XCheckTypedWindowEvent(display, window, SelectionNotify, &event)) {
      if (event.xselection.property == None)
        return false;
      Atom type;
      int format;
      unsigned long count, after;
      unsigned char* data = nullptr;
      XGetWindowProperty(display, window, property, 0, 1 << 24, True, AnyPropertyType, &type,
                         &format, &count, &after, &data);
      if (format == 32) {
        into.bytes.resize(count * 4);
        for (unsigned long i = 0; i < count; ++i) {
          const auto v = static_cast<unsigned int>(reinterpret_cast<long*>(data)[i]);
          std::memcpy(into.bytes.data() + 4 * i, &v, 4);
        }
      } else {
        into.bytes.assign(reinterpret_cast<char*>(data), count * (format / 8));
      }
      into.type = type;
      into.format = format;
      if (data)
        XFree(data);
      return true;
    }
    usleep(5000);
  }
  return false;
}

int clipboardManager() {
  const Time time = serverTime();
  XSetSelectionOwner(display, atom("CLIPBOARD_MANAGER"), window, time);
  if (XGetSelectionOwner(display, atom("CLIPBOARD_MANAGER")) != window)
    return 1;
  say("ready");
  std::map<Atom, Value> saved;
  serve([&](XEvent& event) {
    if (event.type != SelectionRequest)
      return;
    const XSelectionRequestEvent request = event.xselectionrequest;
    if (request.selection == atom("CLIPBOARD")) {
      answer(request, saved, {});
      return;
    }
    if (request.selection != atom("CLIPBOARD_MANAGER") || request.target != atom("SAVE_TARGETS")) {
      answer(request, {}, {});
      return;
    }
    // The targets to save: from the request's property, else from TARGETS.
    std::vector<Atom> targets;
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    if (request.property != None &&
        XGetWindowProperty(display, request.requestor, request.property, 0, 4096, False, XA_ATOM,
                           &type, &format, &count, &after, &data) == Success &&
        data) {
      for (unsigned long i = 0; i < count; ++i)
        targets.push_back(static_cast<Atom>(reinterpret_cast<long*>(data)[i]));
    }
    if (data)
      XFree(data);
    std::map<Atom, Value> copies;
    for (Atom target : targets) {
      Value value;
      if (fetch(target, value))
        copies[target] = value;
    }
    saved = copies;
    XSetSelectionOwner(display, atom("CLIPBOARD"), window, serverTime());
    XEvent reply = selectionNotify(request, request.property ? request.property : request.target);
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
    say("saved " + std::to_string(saved.size()));
  });
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  display = XOpenDisplay(nullptr);
  if (!display || argc < 2)
    return 2;
  window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  const std::string mode = argv[1];
  if (mode == "grab-keyboard")
    return grabKeyboard();
  if (mode == "owner")
    return owner(argc, argv, false);
  if (mode == "silent-owner")
    return owner(argc, argv, true);
  if (mode == "clipboard-manager")
    return clipboardManager();
  return 2;
}
