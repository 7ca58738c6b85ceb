// The paste chord of our virtual keyboard, typed into real Wayland clients of the headless sway
// session: a GTK 3 entry (GDK_BACKEND=wayland) and the foot terminal.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "caretlink/platform/wayland/wayland_clipboard.h"
#include "caretlink/platform/wayland/wayland_toplevels.h"
#include "caretlink/platform/wayland/wayland_virtual_keyboard.h"
#include "caretlink/tests/wayland_desktop.h"

namespace caretlink::testing {
namespace {

class WaylandKeyboardTest : public WaylandTest {
 protected:
  void SetUp() override {
    WaylandTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    clipboard = WaylandClipboard::create(*session.connection());
    keyboard = WaylandVirtualKeyboard::create(*session.connection());
    ASSERT_NE(clipboard, nullptr);
    ASSERT_NE(keyboard, nullptr) << "the compositor offers no virtual keyboard";
  }

  void offer(const std::string& text) {
    ASSERT_TRUE(clipboard->take({{"text/plain;charset=utf-8", std::make_shared<const Bytes>(text)}})
                    .has_value());
  }

  std::unique_ptr<WaylandClipboard> clipboard;
  std::unique_ptr<WaylandVirtualKeyboard> keyboard;
};

TEST_F(WaylandKeyboardTest, CtrlVPastesIntoAGtkEntry) {
  offer("pasted by chord");
  ::setenv("GDK_BACKEND", "wayland", 1);
  ChildProcess gtk({"/usr/bin/python3", GTK_PASTE_TARGET, "entry", "before "});
  ASSERT_TRUE(session.waitForOutput(gtk, "ready\n", 30)) << gtk.errorOutput();

  ASSERT_TRUE(keyboard->tap(KeyChord::kPaste));
  // GTK reads the clipboard asynchronously after the chord (we serve it meanwhile); the entry
  // prints its text on Return, so Return is pressed until the text holds the paste.
  bool pasted = false;
  for (int attempt = 0; attempt < 40 && !pasted; ++attempt) {
    ASSERT_TRUE(keyboard->tap(KeyChord::kReturn));
    pasted = session.waitForOutput(gtk, "before pasted by chord\n", 0.5);
  }
  EXPECT_TRUE(pasted) << gtk.output() << gtk.errorOutput();
}

TEST_F(WaylandKeyboardTest, CtrlShiftVPastesIntoFoot) {
  auto toplevels = WaylandToplevels::create(*session.connection());
  ASSERT_NE(toplevels, nullptr);
  TempFile received("");
  offer("pasted into the terminal\n");
  // cat writes each line the terminal hands it (the paste reaches the pty as typed input).
  ChildProcess foot({"/usr/bin/foot", "--app-id", "caretlink-paste", "sh", "-c",
                     "exec cat > " + received.path()});
  ASSERT_TRUE(session.pumpUntil(
      [&] {
        auto active = toplevels->active();
        return active && active->appId == "caretlink-paste";
      },
      30))
      << foot.errorOutput();

  ASSERT_TRUE(keyboard->tap(KeyChord::kTerminalPaste));
  auto contents = [&] {
    std::ifstream file(received.path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  };
  EXPECT_TRUE(session.pumpUntil([&] { return contents() == "pasted into the terminal\n"; }, 20))
      << contents();
}

}  // namespace
}  // namespace caretlink::testing
