// The accessibility port on AT-SPI2 (libatspi): applications by process id, their focused
// element, roles and states under the attribute names the logic reads, the Text and
// EditableText interfaces with offsets converted between characters and UTF-16 code units,
// and observers of focus and selection events delivered on the GLib run loop.
//
// Environment: the accessibility bus is a separate D-Bus daemon started by at-spi-bus-launcher,
// found through the session bus (org.a11y.Bus GetAddress). GTK 3 applications expose their
// widgets on it only when org.a11y.Status IsEnabled is true when they start (or the
// environment sets GTK_A11Y/NO_AT_BRIDGE accordingly); Qt needs QT_LINUX_ACCESSIBILITY_ALWAYS_ON
// or the same switch.
#pragma once

#include <memory>

#include "caretlink/platform/accessibility.h"
#include "caretlink/platform/linux/glib_run_loop.h"

namespace caretlink {

// Null when no accessibility bus is reachable (no session bus, no bus launcher, or libatspi
// cannot connect).
std::unique_ptr<Accessibility> makeAtspiAccessibility(GlibRunLoop& loop);

}  // namespace caretlink
