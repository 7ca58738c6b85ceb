// Builds the Linux platform for the bridge and the probe. With a display, the pasteboard,
// workspace and keyboard are the X11 ports; without one they answer as an unavailable desktop
// does. Accessibility is the AT-SPI port when an accessibility bus is reachable, else
// unavailable. The run loop (a GLib main context that also serves the X connection) and the
// image decoder are always real.
#pragma once

#include <memory>

#include "caretlink/platform/platform.h"

namespace caretlink {

class LinuxPlatform {
 public:
  virtual ~LinuxPlatform() = default;
  virtual Platform& platform() = 0;
  // Called once right before the process exits (status 0 whatever happens here). On X11 the
  // clipboard lives in its owner's process: when we own it, hand it to a running clipboard
  // manager, within a short bound.
  virtual void prepareExit() {}
};

std::unique_ptr<LinuxPlatform> makeLinuxPlatform();

}  // namespace caretlink
