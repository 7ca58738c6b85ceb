// Scripted running applications, the frontmost one, activation requests and notifications.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "caretlink/platform/workspace.h"

namespace caretlink::sim {

using Later = std::function<void(double seconds, std::function<void()>)>;

class SimWorkspace final : public Workspace {
 public:
  SimWorkspace(std::function<void(std::function<void()>)> deliver, Later later);

  void addApplication(Pid pid, std::optional<std::string> name,
                      Toolkit toolkit = Toolkit::kUnknown);
  // The user brings an application (or nothing) to the front; observers are told.
  void bringToFront(std::optional<Pid> pid);
  void terminate(Pid pid);
  // Delivers an activation notification that names no application.
  void notifyWithoutApplication();

  // How the system answers an activation request: after this delay the application comes
  // to the front; absent: the request is ignored.
  std::optional<double> activationDelay = 0.05;
  std::vector<Pid> activationRequests;

  std::optional<RunningApplication> frontmostApplication() override;
  std::optional<RunningApplication> runningApplication(Pid pid) override;
  void activate(Pid pid) override;
  void setActivationHandler(ActivationHandler handler) override { handler_ = std::move(handler); }

 private:
  std::function<void(std::function<void()>)> deliver_;
  Later later_;
  std::map<Pid, RunningApplication> applications_;
  std::optional<Pid> frontmost_;
  ActivationHandler handler_;
};

}  // namespace caretlink::sim
