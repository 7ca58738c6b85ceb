// The workspace port: running applications, which one is frontmost, activation, and the
// notification sent when another application becomes active. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "caretlink/platform/types.h"

namespace caretlink {

// The user-interface toolkit of an application, where the logic must know it.
enum class Toolkit {
  kUnknown,
  kChromium,  // Chrome-family browsers: the accessibility tree is built only once asked for
};

struct RunningApplication {
  Pid pid = 0;
  std::optional<std::string> localizedName;
  Toolkit toolkit = Toolkit::kUnknown;
  bool terminated = false;
};

// Receives the activated application's process id, or absent when the notification did
// not name a running application.
using ActivationHandler = std::function<void(std::optional<Pid> activated)>;

class Workspace {
 public:
  virtual ~Workspace() = default;

  // The application that currently receives keyboard input.
  virtual std::optional<RunningApplication> frontmostApplication() = 0;
  virtual std::optional<RunningApplication> runningApplication(Pid pid) = 0;
  // Asks the system to bring the application to the front, by every means the platform
  // has; returns at once, and success is judged by polling frontmostApplication.
  virtual void activate(Pid pid) = 0;
  // Registers the one activation handler; it runs on the main run loop for the life of the
  // process.
  virtual void setActivationHandler(ActivationHandler handler) = 0;
};

}  // namespace caretlink
