// Builds the Linux platform for the bridge. Without a reachable desktop every service answers
// as an unavailable desktop does; the run loop and the image decoder are always real.
#pragma once

#include <memory>

#include "caretlink/platform/platform.h"

namespace caretlink {

class LinuxPlatform {
 public:
  virtual ~LinuxPlatform() = default;
  virtual Platform& platform() = 0;
};

std::unique_ptr<LinuxPlatform> makeLinuxPlatform();

}  // namespace caretlink
