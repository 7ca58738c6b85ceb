// The workspace port on an EWMH window manager.
//
// - Frontmost application: the process (_NET_WM_PID) of the root window's _NET_ACTIVE_WINDOW;
//   without one, of the top-level window that holds the input focus.
// - Names: the optional name source first (the accessibility engineer's application name),
//   else the class of the application's window (WM_CLASS), else its title (_NET_WM_NAME),
//   else the process's command name. The toolkit is not known on this desktop.
// - Running application: any live process; a zombie counts as terminated; a process that is
//   gone has no running application.
// - Activation: a _NET_ACTIVE_WINDOW client message (source indication 2, a real timestamp)
//   for the application's top-most client window (_NET_CLIENT_LIST_STACKING, _NET_WM_PID).
// - Activation notifications: PropertyNotify of _NET_ACTIVE_WINDOW on the root window; when
//   the active process changes, the handler runs from the run loop as its own source.
//
// Threading: main thread.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "caretlink/platform/linux/glib_run_loop.h"
#include "caretlink/platform/linux/x11_connection.h"
#include "caretlink/platform/workspace.h"

namespace caretlink {

class X11Workspace final : public Workspace {
 public:
  // The loop may be null (probe mode): notifications are then never delivered.
  X11Workspace(X11Connection& connection, GlibRunLoop* loop);

  std::optional<RunningApplication> frontmostApplication() override;
  std::optional<RunningApplication> runningApplication(Pid pid) override;
  void activate(Pid pid) override;
  void setActivationHandler(ActivationHandler handler) override;

  // A better name for a process than its window's, when one is known; absent otherwise.
  using NameSource = std::function<std::optional<std::string>(Pid)>;
  void setNameSource(NameSource source) { nameSource_ = std::move(source); }

  // The process that owns the active window, if any.
  std::optional<Pid> activePid();

  // The class (WM_CLASS) of the active window, if it has one.
  std::optional<std::string> activeWindowClass();

 private:
  bool onEvent(XEvent& event);
  std::optional<Window> activeWindow();
  std::optional<Pid> pidOfWindow(Window window);
  std::vector<Window> clientWindows();
  std::optional<Window> windowOfPid(Pid pid);
  RunningApplication describe(Pid pid, std::optional<Window> window);

  X11Connection& connection_;
  GlibRunLoop* loop_;
  ActivationHandler handler_;
  NameSource nameSource_;
  std::optional<Pid> lastActive_;
  // Expires with this object, for the work it left on the run loop.
  std::shared_ptr<void> alive_ = std::make_shared<int>(0);
};

}  // namespace caretlink
