// The port contract suites against the Wayland backend as the platform factory builds it in the
// session of scripts/with-wayland-desktop (headless sway; wl-copy and foot play the other
// programs).
#include <cstdlib>

#include "caretlink/platform/linux/linux_platform.h"
#include "caretlink/tests/child_process.h"
#include "caretlink/tests/desktop_contract.h"
#include "caretlink/tests/pasteboard_contract.h"
#include "caretlink/tests/wayland_desktop.h"

namespace caretlink::testing {
namespace {

class WaylandContractDesktop final : public ContractDesktop {
 public:
  WaylandContractDesktop() : desktop_(makeLinuxPlatform()) {}
  bool servedByWayland() const { return desktop_->describeBackend().backend == "wayland"; }

  Pasteboard& pasteboard() override { return desktop_->platform().pasteboard; }
  Keyboard& keyboard() override { return desktop_->platform().keyboard; }
  Workspace& workspace() override { return desktop_->platform().workspace; }

  bool pumpUntil(const std::function<bool()>& condition, double seconds) override {
    RunLoop& loop = desktop_->platform().runLoop;
    const double deadline = loop.uptime() + seconds;
    while (!condition()) {
      if (loop.uptime() >= deadline)
        return false;
      loop.runUntil(std::min(deadline, loop.uptime() + 0.01));
    }
    return true;
  }

  std::shared_ptr<void> anotherProgramWrites(const std::string& type,
                                             const std::string& bytes) override {
    auto child = std::make_shared<ChildProcess>(
        std::vector<std::string>{"/usr/bin/wl-copy", "--foreground", "--type", type});
    child->write(bytes);
    child->closeInput();
    return child;
  }

  std::shared_ptr<void> startApplication(Pid& pid) override {
    auto terminal = std::make_shared<ChildProcess>(
        std::vector<std::string>{"/usr/bin/foot", "--app-id", "contract", "sleep", "600"});
    pid = terminal->pid();
    return terminal;
  }

 private:
  std::unique_ptr<LinuxPlatform> desktop_;
};

struct WaylandTraits {
  static std::unique_ptr<ContractDesktop> make() {
    if (!hasWaylandDisplay())
      return nullptr;
    // A reader that goes away while we serve the clipboard is an EPIPE, as in the program.
    std::signal(SIGPIPE, SIG_IGN);
    auto desktop = std::make_unique<WaylandContractDesktop>();
    EXPECT_TRUE(desktop->servedByWayland()) << "the factory did not choose the Wayland backend";
    return desktop;
  }
  static constexpr const char* kSkipReason =
      "no WAYLAND_DISPLAY: run under scripts/with-wayland-desktop";
};

INSTANTIATE_TYPED_TEST_SUITE_P(Wayland, PasteboardContract, WaylandTraits);
INSTANTIATE_TYPED_TEST_SUITE_P(Wayland, KeyboardContract, WaylandTraits);
INSTANTIATE_TYPED_TEST_SUITE_P(Wayland, WorkspaceContract, WaylandTraits);

}  // namespace
}  // namespace caretlink::testing
