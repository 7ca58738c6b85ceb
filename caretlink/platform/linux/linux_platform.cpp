#include "caretlink/platform/linux/linux_platform.h"

#include <optional>

#include "caretlink/platform/linux/atspi_accessibility.h"
#include "caretlink/platform/linux/glib_run_loop.h"
#include "caretlink/platform/linux/leptonica_image_decoder.h"
#include "caretlink/platform/linux/unavailable_desktop.h"
#include "caretlink/platform/linux/x11_connection.h"
#include "caretlink/platform/linux/x11_keyboard.h"
#include "caretlink/platform/linux/x11_pasteboard.h"
#include "caretlink/platform/linux/x11_workspace.h"

namespace caretlink {
namespace {

// How long an exit may wait for a clipboard manager to copy our content.
constexpr double kClipboardHandOffSeconds = 1.0;

std::unique_ptr<Accessibility> makeAccessibility(GlibRunLoop& loop) {
  if (auto atspi = makeAtspiAccessibility(loop))
    return atspi;
  return std::make_unique<UnavailableAccessibility>();
}

class DesktopPlatform final : public LinuxPlatform {
 public:
  DesktopPlatform() {
    connection_ = X11Connection::open(runLoop_.context());
    if (connection_) {
      auto workspace = std::make_unique<X11Workspace>(*connection_, &runLoop_);
      keyboard_ = std::make_unique<X11Keyboard>(*connection_, *workspace);
      workspace_ = std::move(workspace);
      auto pasteboard = std::make_unique<X11Pasteboard>(*connection_);
      x11Pasteboard_ = pasteboard.get();
      pasteboard_ = std::move(pasteboard);
    } else {
      pasteboard_ = std::make_unique<UnavailablePasteboard>();
      workspace_ = std::make_unique<UnavailableWorkspace>();
      keyboard_ = std::make_unique<UnavailableKeyboard>();
    }
    accessibility_ = makeAccessibility(runLoop_);
    platform_.emplace(
        Platform{*accessibility_, *pasteboard_, *workspace_, *keyboard_, runLoop_, imageDecoder_});
  }

  Platform& platform() override { return *platform_; }

  void prepareExit() override {
    if (x11Pasteboard_)
      x11Pasteboard_->handOffToClipboardManager(kClipboardHandOffSeconds);
  }

 private:
  // Declared in dependency order: the ports go before the connection they use.
  GlibRunLoop runLoop_;
  LeptonicaImageDecoder imageDecoder_;
  std::unique_ptr<X11Connection> connection_;
  std::unique_ptr<Accessibility> accessibility_;
  std::unique_ptr<Pasteboard> pasteboard_;
  std::unique_ptr<Workspace> workspace_;
  std::unique_ptr<Keyboard> keyboard_;
  X11Pasteboard* x11Pasteboard_ = nullptr;
  std::optional<Platform> platform_;
};

}  // namespace

std::unique_ptr<LinuxPlatform> makeLinuxPlatform() {
  return std::make_unique<DesktopPlatform>();
}

}  // namespace caretlink
