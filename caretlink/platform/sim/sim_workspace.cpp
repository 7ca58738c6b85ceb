#include "caretlink/platform/sim/sim_workspace.h"

namespace caretlink::sim {

SimWorkspace::SimWorkspace(std::function<void(std::function<void()>)> deliver, Later later)
    : deliver_(std::move(deliver)), later_(std::move(later)) {}

void SimWorkspace::addApplication(Pid pid, std::optional<std::string> name, Toolkit toolkit) {
  applications_[pid] = RunningApplication{pid, std::move(name), toolkit};
}

void SimWorkspace::bringToFront(std::optional<Pid> pid) {
  frontmost_ = pid;
  if (!pid)
    return;
  deliver_([this, pid] {
    if (handler_)
      handler_(pid);
  });
}

void SimWorkspace::terminate(Pid pid) {
  applications_[pid].terminated = true;
  if (frontmost_ == pid)
    frontmost_.reset();
}

void SimWorkspace::notifyWithoutApplication() {
  deliver_([this] {
    if (handler_)
      handler_(std::nullopt);
  });
}

std::optional<RunningApplication> SimWorkspace::frontmostApplication() {
  if (!frontmost_)
    return std::nullopt;
  return runningApplication(*frontmost_);
}

std::optional<RunningApplication> SimWorkspace::runningApplication(Pid pid) {
  const auto found = applications_.find(pid);
  if (found == applications_.end())
    return std::nullopt;
  return found->second;
}

void SimWorkspace::activate(Pid pid) {
  activationRequests.push_back(pid);
  if (!activationDelay)
    return;
  later_(*activationDelay, [this, pid] {
    const auto app = applications_.find(pid);
    if (app != applications_.end() && !app->second.terminated)
      bringToFront(pid);
  });
}

}  // namespace caretlink::sim
