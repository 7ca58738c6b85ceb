// Which desktop session the program runs in, from its environment, so that the Wayland or the
// X11 backend can be chosen at start:
//
// - WAYLAND_DISPLAY set: a Wayland session (its compositor is reachable there). A DISPLAY
//   beside it is XWayland's, which reaches only the X11 clients of the session.
// - XDG_SESSION_TYPE=wayland without WAYLAND_DISPLAY: a Wayland session whose socket was not
//   passed on; libwayland then tries its default name, "wayland-0".
// - Otherwise DISPLAY set: an X11 session (XDG_SESSION_TYPE may be x11, tty for a forwarded
//   display, or unset).
// - Otherwise no desktop is reachable.
//
// Threading: any (reads nothing but what the lookup returns).
#pragma once

#include <functional>
#include <string>

namespace caretlink {

enum class SessionKind { kWayland, kX11, kNone };

struct DesktopSession {
  SessionKind kind = SessionKind::kNone;
  std::string waylandDisplay;  // the socket name or path to connect to (Wayland only)
  std::string x11Display;      // DISPLAY: the X server, or XWayland's in a Wayland session
  bool operator==(const DesktopSession&) const = default;
};

// `lookup` returns an environment variable's value, or null when it is unset.
using EnvironmentLookup = std::function<const char*(const char*)>;
DesktopSession detectSession(const EnvironmentLookup& lookup);
// The process's own environment.
DesktopSession detectSession();

// One line for diagnostics: "wayland (wayland-1, XWayland :1)", "x11 (:0)", "none".
std::string describeSession(const DesktopSession& session);

}  // namespace caretlink
