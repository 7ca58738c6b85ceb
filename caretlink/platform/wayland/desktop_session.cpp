#include "caretlink/platform/wayland/desktop_session.h"

#include <cstdlib>

namespace caretlink {

namespace {
std::string valueOf(const EnvironmentLookup& lookup, const char* name) {
  const char* value = lookup(name);
  return value != nullptr ? std::string(value) : std::string();
}
}  // namespace

DesktopSession detectSession(const EnvironmentLookup& lookup) {
  DesktopSession session;
  session.x11Display = valueOf(lookup, "DISPLAY");
  const std::string wayland = valueOf(lookup, "WAYLAND_DISPLAY");
  if (!wayland.empty()) {
    session.kind = SessionKind::kWayland;
    session.waylandDisplay = wayland;
  } else if (valueOf(lookup, "XDG_SESSION_TYPE") == "wayland") {
    session.kind = SessionKind::kWayland;
    session.waylandDisplay = "wayland-0";
  } else if (!session.x11Display.empty()) {
    session.kind = SessionKind::kX11;
  }
  return session;
}

DesktopSession detectSession() {
  return detectSession([](const char* name) { return std::getenv(name); });
}

std::string describeSession(const DesktopSession& session) {
  switch (session.kind) {
    case SessionKind::kWayland:
      return "wayland (" + session.waylandDisplay +
             (session.x11Display.empty() ? std::string() : ", XWayland " + session.x11Display) +
             ")";
    case SessionKind::kX11:
      return "x11 (" + session.x11Display + ")";
    case SessionKind::kNone:
      break;
  }
  return "none";
}

}  // namespace caretlink
