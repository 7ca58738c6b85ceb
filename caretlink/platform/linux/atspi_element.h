// An accessibility element of another process on AT-SPI: the accessible object, the process
// it belongs to, and the deadline for calls made on it. Its identity is the bus name of the
// application's connection and the object path, which is what two lookups of the same
// widget have in common.
#pragma once

#include <atspi/atspi.h>

#include <string>

#include "caretlink/platform/linux/atspi_handles.h"
#include "caretlink/platform/types.h"

namespace caretlink {

// AT-SPI objects have no deadline of their own until the logic sets one.
constexpr int kDefaultAtspiTimeoutMs = 500;

struct AtspiIdentity {
  std::string busName;
  std::string path;
  bool operator==(const AtspiIdentity&) const = default;
  bool empty() const { return busName.empty(); }
};

// The identity of an accessible; empty once its application has gone.
AtspiIdentity identityOf(AtspiAccessible* accessible);

class AtspiElement final : public ElementHandle {
 public:
  AtspiElement(GObjectPtr<AtspiAccessible> accessible, Pid pid, bool isApplication)
      : accessible_(std::move(accessible)), pid_(pid), isApplication_(isApplication) {}

  // May be null for an application that was not found on the bus (yet).
  AtspiAccessible* accessible() const { return accessible_.get(); }
  // An application element found later takes its accessible then.
  void resolve(GObjectPtr<AtspiAccessible> accessible) const {
    accessible_ = std::move(accessible);
  }
  Pid pid() const { return pid_; }
  bool isApplication() const { return isApplication_; }
  int timeoutMs() const { return timeoutMs_; }
  void setTimeoutMs(int milliseconds) const { timeoutMs_ = milliseconds; }

 private:
  // Handles are shared as const; what may change is the lazily found application and the
  // deadline the logic sets, both only on the main thread.
  mutable GObjectPtr<AtspiAccessible> accessible_;
  Pid pid_;
  bool isApplication_;
  mutable int timeoutMs_ = kDefaultAtspiTimeoutMs;
};

}  // namespace caretlink
