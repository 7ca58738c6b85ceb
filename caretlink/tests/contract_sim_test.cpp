// The port contract suites against the simulated desktop.
#include "caretlink/platform/sim/sim_platform.h"
#include "caretlink/tests/desktop_contract.h"
#include "caretlink/tests/pasteboard_contract.h"

namespace caretlink::testing {
namespace {

class SimContractDesktop final : public ContractDesktop {
 public:
  Pasteboard& pasteboard() override { return world_.sim.pasteboard; }
  Keyboard& keyboard() override { return world_.sim.keyboard; }
  Workspace& workspace() override { return world_.sim.workspace; }

  bool pumpUntil(const std::function<bool()>& condition, double seconds) override {
    const double deadline = world_.loop.uptime() + seconds;
    while (!condition()) {
      if (world_.loop.uptime() >= deadline)
        return false;
      world_.loop.runUntil(world_.loop.uptime() + 0.005);
    }
    return true;
  }

  std::shared_ptr<void> anotherProgramWrites(const std::string& type,
                                             const std::string& bytes) override {
    world_.sim.pasteboard.foreignWrite({sim::SimItem{sim::SimEntry{type, bytes}}});
    return std::make_shared<int>(0);
  }

  std::shared_ptr<void> startApplication(Pid& pid) override {
    pid = nextPid_++;
    world_.sim.workspace.addApplication(pid, "Application " + std::to_string(pid));
    world_.sim.workspace.bringToFront(pid);
    return std::make_shared<int>(0);
  }

 private:
  sim::SimWorld world_;
  Pid nextPid_ = 5000;
};

struct SimTraits {
  static std::unique_ptr<ContractDesktop> make() { return std::make_unique<SimContractDesktop>(); }
  static constexpr const char* kSkipReason = "";
};

INSTANTIATE_TYPED_TEST_SUITE_P(Sim, PasteboardContract, SimTraits);
INSTANTIATE_TYPED_TEST_SUITE_P(Sim, KeyboardContract, SimTraits);
INSTANTIATE_TYPED_TEST_SUITE_P(Sim, WorkspaceContract, SimTraits);

}  // namespace
}  // namespace caretlink::testing
