// Session detection from the environment (no desktop needed).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "caretlink/platform/wayland/desktop_session.h"

namespace caretlink {
namespace {

TEST(DesktopSessionDetection, FromTheEnvironment) {
  struct Case {
    std::map<std::string, std::string> environment;
    SessionKind kind;
    std::string waylandDisplay;
    std::string described;
  };
  const std::vector<Case> cases = {
      {{{"WAYLAND_DISPLAY", "wayland-1"}, {"XDG_SESSION_TYPE", "wayland"}},
       SessionKind::kWayland,
       "wayland-1",
       "wayland (wayland-1)"},
      {{{"WAYLAND_DISPLAY", "/run/user/1000/wayland-1"}, {"DISPLAY", ":1"}},
       SessionKind::kWayland,
       "/run/user/1000/wayland-1",
       "wayland (/run/user/1000/wayland-1, XWayland :1)"},
      // Started without the socket's name (a service, sudo): libwayland's default name.
      {{{"XDG_SESSION_TYPE", "wayland"}},
       SessionKind::kWayland,
       "wayland-0",
       "wayland (wayland-0)"},
      {{{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}}, SessionKind::kX11, "", "x11 (:0)"},
      {{{"XDG_SESSION_TYPE", "tty"}, {"DISPLAY", "localhost:10.0"}},
       SessionKind::kX11,
       "",
       "x11 (localhost:10.0)"},
      // An empty value is no value.
      {{{"WAYLAND_DISPLAY", ""}, {"DISPLAY", ":2"}}, SessionKind::kX11, "", "x11 (:2)"},
      {{{"XDG_SESSION_TYPE", "x11"}}, SessionKind::kNone, "", "none"},
      {{}, SessionKind::kNone, "", "none"},
  };
  for (const Case& c : cases) {
    const DesktopSession session = detectSession([&](const char* name) -> const char* {
      auto it = c.environment.find(name);
      return it == c.environment.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(session.kind, c.kind) << c.described;
    EXPECT_EQ(session.waylandDisplay, c.waylandDisplay) << c.described;
    EXPECT_EQ(describeSession(session), c.described);
  }
}

}  // namespace
}  // namespace caretlink
