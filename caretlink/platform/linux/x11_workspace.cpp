#include "caretlink/platform/linux/x11_workspace.h"

#include "caretlink/platform/linux/linux_processes.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <sstream>

namespace caretlink {
namespace {

// The 32-bit values of a window property of the given type; empty when absent.
std::vector<unsigned long> cardinals(Display* display, Window window, Atom property, Atom type) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actual, &format, &count,
                         &after, &data) == Success &&
      data && format == 32) {
    const auto* longs = reinterpret_cast<const unsigned long*>(data);
    values.assign(longs, longs + count);
  }
  if (data)
    XFree(data);
  return values;
}

std::optional<std::string> utf8Property(Display* display, Window window, Atom property, Atom type) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<std::string> value;
  if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actual, &format, &count,
                         &after, &data) == Success &&
      data && format == 8 && count > 0) {
    value.emplace(reinterpret_cast<const char*>(data), count);
  }
  if (data)
    XFree(data);
  return value;
}

}  // namespace

X11Workspace::X11Workspace(X11Connection& connection, GlibRunLoop* loop)
    : connection_(connection), loop_(loop) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(connection_.display(), connection_.root(), &attributes);
  XSelectInput(connection_.display(), connection_.root(),
               attributes.your_event_mask | PropertyChangeMask);
  connection_.addListener([this](XEvent& event) { return onEvent(event); });
  lastActive_ = activePid();
}

bool X11Workspace::onEvent(XEvent& event) {
  if (event.type != PropertyNotify || event.xproperty.window != connection_.root())
    return false;
  if (event.xproperty.atom != connection_.atom("_NET_ACTIVE_WINDOW"))
    return false;
  const auto pid = activePid();
  if (pid != lastActive_) {
    lastActive_ = pid;
    if (pid && handler_ && loop_)
      // The loop's context may outlive this object (it is the thread's default context).
      loop_->deliverAsSource([this, pid, alive = std::weak_ptr<void>(alive_)] {
        if (!alive.expired() && handler_)
          handler_(pid);
      });
  }
  return true;
}

std::optional<Window> X11Workspace::activeWindow() {
  Display* display = connection_.display();
  const auto active =
      cardinals(display, connection_.root(), connection_.atom("_NET_ACTIVE_WINDOW"), XA_WINDOW);
  if (!active.empty() && active.front() != None)
    return static_cast<Window>(active.front());
  // No EWMH answer: the window with the input focus.
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  if (focus == None || focus == PointerRoot || focus == connection_.root())
    return std::nullopt;
  return focus;
}

std::optional<Pid> X11Workspace::pidOfWindow(Window window) {
  Display* display = connection_.display();
  const Atom property = connection_.atom("_NET_WM_PID");
  // The property sits on the client's top-level window; walk up from a child if needed.
  for (int depth = 0; depth < 32 && window != None && window != connection_.root(); ++depth) {
    const auto pid = cardinals(display, window, property, XA_CARDINAL);
    if (!pid.empty() && pid.front() > 0)
      return static_cast<Pid>(pid.front());
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
      return std::nullopt;
    if (children)
      XFree(children);
    window = parent;
  }
  return std::nullopt;
}

std::optional<Pid> X11Workspace::activePid() {
  const auto window = activeWindow();
  return window ? pidOfWindow(*window) : std::nullopt;
}

std::vector<Window> X11Workspace::clientWindows() {
  Display* display = connection_.display();
  auto windows = cardinals(display, connection_.root(),
                           connection_.atom("_NET_CLIENT_LIST_STACKING"), XA_WINDOW);
  if (windows.empty())
    windows =
        cardinals(display, connection_.root(), connection_.atom("_NET_CLIENT_LIST"), XA_WINDOW);
  return std::vector<Window>(windows.begin(), windows.end());
}

std::optional<Window> X11Workspace::windowOfPid(Pid pid) {
  const auto windows = clientWindows();
  // Bottom to top: the last match is the top-most window.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if (pidOfWindow(*it) == pid)
      return *it;
  }
  return std::nullopt;
}

namespace {

std::optional<std::string> classOfWindow(Display* display, Window window) {
  XClassHint hint{};
  if (!XGetClassHint(display, window, &hint))
    return std::nullopt;
  std::optional<std::string> windowClass;
  if (hint.res_class && *hint.res_class)
    windowClass = hint.res_class;
  if (hint.res_name)
    XFree(hint.res_name);
  if (hint.res_class)
    XFree(hint.res_class);
  return windowClass;
}

}  // namespace

std::optional<std::string> X11Workspace::activeWindowClass() {
  const auto window = activeWindow();
  return window ? classOfWindow(connection_.display(), *window) : std::nullopt;
}

RunningApplication X11Workspace::describe(Pid pid, std::optional<Window> window) {
  RunningApplication application;
  application.pid = pid;
  application.terminated = processState(pid) == 'Z';
  if (nameSource_)
    application.localizedName = nameSource_(pid);
  Display* display = connection_.display();
  if (!application.localizedName && window)
    application.localizedName = classOfWindow(display, *window);
  if (!application.localizedName && window)
    application.localizedName = utf8Property(display, *window, connection_.atom("_NET_WM_NAME"),
                                             connection_.atom("UTF8_STRING"));
  if (!application.localizedName)
    application.localizedName = commandName(pid);
  return application;
}

std::optional<RunningApplication> X11Workspace::frontmostApplication() {
  const auto window = activeWindow();
  if (!window)
    return std::nullopt;
  const auto pid = pidOfWindow(*window);
  if (!pid)
    return std::nullopt;
  return describe(*pid, window);
}

std::optional<RunningApplication> X11Workspace::runningApplication(Pid pid) {
  if (!processExists(pid))
    return std::nullopt;
  return describe(pid, windowOfPid(pid));
}

void X11Workspace::activate(Pid pid) {
  const auto window = windowOfPid(pid);
  if (!window)
    return;
  Display* display = connection_.display();
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = *window;
  message.xclient.message_type = connection_.atom("_NET_ACTIVE_WINDOW");
  message.xclient.format = 32;
  message.xclient.data.l[0] = 2;  // source indication: a pager, i.e. on the user's behalf
  message.xclient.data.l[1] = static_cast<long>(connection_.serverTime());
  message.xclient.data.l[2] = static_cast<long>(activeWindow().value_or(None));
  XSendEvent(display, connection_.root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &message);
  XFlush(display);
}

void X11Workspace::setActivationHandler(ActivationHandler handler) {
  handler_ = std::move(handler);
}

}  // namespace caretlink
