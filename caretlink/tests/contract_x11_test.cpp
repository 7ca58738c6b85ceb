// The port contract suites against the Linux desktop backend (X11 and AT-SPI) on the private
// desktop of scripts/with-desktop (Xvfb and openbox; xclip, zenity and a GTK application play
// the other programs).
#include "caretlink/tests/accessibility_contract.h"
#include "caretlink/tests/atspi_text_inputs_scene.h"
#include "caretlink/tests/desktop_contract.h"
#include "caretlink/tests/pasteboard_contract.h"
#include "caretlink/tests/x11_desktop.h"

namespace caretlink::testing {
namespace {

class X11ContractDesktop final : public ContractDesktop {
 public:
  bool connected() const { return desktop_.connection != nullptr; }

  Pasteboard& pasteboard() override { return *desktop_.pasteboard; }
  Keyboard& keyboard() override { return *desktop_.keyboard; }
  Workspace& workspace() override { return *desktop_.workspace; }

  bool pumpUntil(const std::function<bool()>& condition, double seconds) override {
    return desktop_.pumpUntil(condition, seconds);
  }

  std::shared_ptr<void> anotherProgramWrites(const std::string& type,
                                             const std::string& bytes) override {
    return std::shared_ptr<ChildProcess>(desktop_.xclipOwns(type, bytes));
  }

  std::shared_ptr<void> startApplication(Pid& pid) override {
    auto window = std::make_shared<ChildProcess>(
        std::vector<std::string>{"/usr/bin/zenity", "--entry", "--title=contract"});
    pid = window->pid();
    return window;
  }

 private:
  X11Desktop desktop_;
};

struct X11Traits {
  static std::unique_ptr<TextInputsScene> makeTextInputs() {
    if (!hasDisplay())
      return nullptr;
    auto scene = std::make_unique<AtspiTextInputs>();
    if (!scene->started())
      return nullptr;
    return scene;
  }
  static std::unique_ptr<ContractDesktop> make() {
    if (!hasDisplay())
      return nullptr;
    auto desktop = std::make_unique<X11ContractDesktop>();
    if (!desktop->connected())
      return nullptr;
    return desktop;
  }
  static constexpr const char* kSkipReason =
      "no X display or accessibility bus: run under scripts/with-desktop";
};

INSTANTIATE_TYPED_TEST_SUITE_P(X11, PasteboardContract, X11Traits);
INSTANTIATE_TYPED_TEST_SUITE_P(X11, KeyboardContract, X11Traits);
INSTANTIATE_TYPED_TEST_SUITE_P(X11, WorkspaceContract, X11Traits);
INSTANTIATE_TYPED_TEST_SUITE_P(X11, AccessibilityContract, X11Traits);

}  // namespace
}  // namespace caretlink::testing
