#include "caretlink/platform/linux/x11_connection.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <time.h>
#include <atomic>
#include <cmath>
#include <cstdio>

namespace caretlink {
namespace {

// Xlib's handlers are process-wide; they only count. The default handlers print and exit.
std::atomic<unsigned long> xErrorCount{0};

int countError(Display*, XErrorEvent*) {
  xErrorCount.fetch_add(1, std::memory_order_relaxed);
  return 0;
}

// Must not return into Xlib (it would print and exit with status 1). The display is gone, so
// there is nothing left to serve: end quietly with caretlink's only exit status.
int displayLost(Display*) {
  std::fflush(stdout);
  ::_exit(0);
}

// A GLib source for the X connection. Xlib reads events into its own queue during any round
// trip, so the socket alone does not say whether events wait: prepare and check also look at
// Xlib's queue, as GDK's X source does.
struct XSource {
  GSource base;
  X11Connection* connection;
  gpointer fdTag;
};

gboolean xSourcePrepare(GSource* source, gint* timeout) {
  auto* x = reinterpret_cast<XSource*>(source);
  *timeout = -1;
  XFlush(x->connection->display());
  return XEventsQueued(x->connection->display(), QueuedAlready) > 0;
}

gboolean xSourceCheck(GSource* source) {
  auto* x = reinterpret_cast<XSource*>(source);
  return (g_source_query_unix_fd(source, x->fdTag) & (G_IO_IN | G_IO_HUP | G_IO_ERR)) != 0 ||
         XEventsQueued(x->connection->display(), QueuedAlready) > 0;
}

gboolean xSourceDispatch(GSource* source, GSourceFunc, gpointer) {
  reinterpret_cast<XSource*>(source)->connection->processPending();
  return G_SOURCE_CONTINUE;
}

GSourceFuncs xSourceFuncs = {xSourcePrepare, xSourceCheck, xSourceDispatch,
                             nullptr,        nullptr,      nullptr};

}  // namespace

std::unique_ptr<X11Connection> X11Connection::open(GMainContext* context) {
  XSetErrorHandler(countError);
  XSetIOErrorHandler(displayLost);
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return nullptr;
  return std::unique_ptr<X11Connection>(new X11Connection(display, context));
}

X11Connection::X11Connection(Display* display, GMainContext* context)
    : display_(display), root_(DefaultRootWindow(display)) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.event_mask = PropertyChangeMask;
  // Never mapped: it exists to own selections and receive properties.
  window_ = XCreateWindow(display_, root_, -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                          CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
  XClassHint hint{const_cast<char*>("caretlink"), const_cast<char*>("caretlink")};
  XSetClassHint(display_, window_, &hint);
  XStoreName(display_, window_, "caretlink");
  XFlush(display_);

  if (context) {
    source_ = g_source_new(&xSourceFuncs, sizeof(XSource));
    auto* x = reinterpret_cast<XSource*>(source_);
    x->connection = this;
    x->fdTag = g_source_add_unix_fd(source_, ConnectionNumber(display_),
                                    static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR));
    g_source_attach(source_, context);
  }
}

X11Connection::~X11Connection() {
  if (source_) {
    g_source_destroy(source_);
    g_source_unref(source_);
  }
  XDestroyWindow(display_, window_);
  XCloseDisplay(display_);
}

Atom X11Connection::atom(const std::string& name) {
  auto found = atoms_.find(name);
  if (found != atoms_.end())
    return found->second;
  const Atom value = XInternAtom(display_, name.c_str(), False);
  atoms_.emplace(name, value);
  names_.emplace(value, name);
  return value;
}

std::string X11Connection::atomName(Atom value) {
  if (value == None)
    return {};
  auto found = names_.find(value);
  if (found != names_.end())
    return found->second;
  char* name = XGetAtomName(display_, value);
  if (!name)
    return {};
  std::string result(name);
  XFree(name);
  atoms_.emplace(result, value);
  names_.emplace(value, result);
  return result;
}

void X11Connection::addListener(Listener listener) {
  listeners_.push_back(std::move(listener));
}

void X11Connection::dispatch(XEvent& event) {
  for (auto& listener : listeners_) {
    if (listener(event))
      return;
  }
}

void X11Connection::processPending() {
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    dispatch(event);
  }
}

std::optional<XEvent> X11Connection::waitForEvent(const std::function<bool(const XEvent&)>& match,
                                                  double deadline,
                                                  const std::function<bool()>& giveUp) {
  for (;;) {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (match(event))
        return event;
      dispatch(event);
      if (giveUp && giveUp())
        return std::nullopt;
    }
    const double remaining = deadline - now();
    if (remaining <= 0)
      return std::nullopt;
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(std::ceil(remaining * 1000.0)));
  }
}

Time X11Connection::serverTime() {
  const Atom property = atom("_CARETLINK_TIMESTAMP");
  unsigned char nothing = 0;
  XChangeProperty(display_, window_, property, XA_INTEGER, 8, PropModeAppend, &nothing, 0);
  const Window window = window_;
  const auto event = waitForEvent(
      [window, property](const XEvent& e) {
        return e.type == PropertyNotify && e.xproperty.window == window &&
               e.xproperty.atom == property;
      },
      now() + 1.0);
  return event ? event->xproperty.time : CurrentTime;
}

double X11Connection::now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

X11Connection::ErrorTrap::ErrorTrap(X11Connection& connection)
    : connection_(connection), start_(xErrorCount.load(std::memory_order_relaxed)) {}

bool X11Connection::ErrorTrap::failed() {
  XSync(connection_.display(), False);
  return xErrorCount.load(std::memory_order_relaxed) != start_;
}

}  // namespace caretlink
