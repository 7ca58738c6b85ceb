#include "caretlink/platform/linux/linux_platform.h"

#include "caretlink/platform/linux/glib_run_loop.h"
#include "caretlink/platform/linux/leptonica_image_decoder.h"
#include "caretlink/platform/linux/unavailable_desktop.h"

namespace caretlink {
namespace {

class UnavailableLinuxPlatform final : public LinuxPlatform {
 public:
  Platform& platform() override { return platform_; }

 private:
  UnavailableAccessibility accessibility_;
  UnavailablePasteboard pasteboard_;
  UnavailableWorkspace workspace_;
  UnavailableKeyboard keyboard_;
  GlibRunLoop runLoop_;
  LeptonicaImageDecoder imageDecoder_;
  Platform platform_{accessibility_, pasteboard_, workspace_, keyboard_, runLoop_, imageDecoder_};
};

}  // namespace

std::unique_ptr<LinuxPlatform> makeLinuxPlatform() {
  return std::make_unique<UnavailableLinuxPlatform>();
}

}  // namespace caretlink
