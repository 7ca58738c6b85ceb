// This process's connection to the desktop's accessibility bus, and the session-wide switch
// (org.a11y.Status IsEnabled) that tells toolkits to expose their widgets on it.
#pragma once

#include <gio/gio.h>

#include <memory>
#include <optional>

#include "caretlink/platform/linux/atspi_handles.h"

namespace caretlink {

class AtspiSession {
 public:
  // Connects libatspi to the accessibility bus and runs its D-Bus traffic on the context.
  // Absent when no session bus is configured or no accessibility bus answers.
  static std::unique_ptr<AtspiSession> connect(GMainContext* context);
  ~AtspiSession();
  AtspiSession(const AtspiSession&) = delete;
  AtspiSession& operator=(const AtspiSession&) = delete;

  // Whether accessibility is switched on for the session; absent when the bus launcher does
  // not answer.
  std::optional<bool> accessibilityEnabled();
  // Switches accessibility on for the session; toolkits started from now on expose their
  // widgets (running ones that watch the switch, such as GTK, follow it).
  bool enableAccessibility();

 private:
  explicit AtspiSession(GObjectPtr<GDBusConnection> sessionBus);

  GObjectPtr<GDBusConnection> sessionBus_;
  guint defaultDomainLogHandler_ = 0;
  guint dbindLogHandler_ = 0;
};

}  // namespace caretlink
