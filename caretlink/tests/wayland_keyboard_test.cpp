// The paste chord of our virtual keyboard, typed into real Wayland clients of the headless sway
// session: a GTK 3 entry (GDK_BACKEND=wayland) and the foot terminal.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <sys/mman.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "caretlink/platform/wayland/wayland_clipboard.h"
#include "caretlink/platform/wayland/wayland_toplevels.h"
#include "caretlink/platform/wayland/wayland_virtual_keyboard.h"
#include "caretlink/tests/wayland_desktop.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"

namespace caretlink::testing {
namespace {

class WaylandKeyboardTest : public WaylandClipboardSessionTest {
 protected:
  void SetUp() override {
    WaylandClipboardSessionTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    keyboard = WaylandVirtualKeyboard::create(*session.connection());
    ASSERT_NE(keyboard, nullptr) << "the compositor offers no virtual keyboard";
  }

  void offer(const std::string& text) {
    ASSERT_TRUE(clipboard->take({{"text/plain;charset=utf-8", std::make_shared<const Bytes>(text)}})
                    .has_value());
  }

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

// The user's keyboard, played by a second virtual keyboard of the session with the same keymap:
// it holds Shift while ours types.
class HeldShift {
 public:
  explicit HeldShift(WaylandConnection& connection) : connection_(connection) {
    manager_ = static_cast<zwp_virtual_keyboard_manager_v1*>(
        connection.bind(zwp_virtual_keyboard_manager_v1_interface, 1));
    keyboard_ =
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager_, connection.seat());
    const std::string keymap = WaylandKeymap::usLayout()->text();
    const int fd = memfd_create("held-shift-keymap", MFD_CLOEXEC);
    EXPECT_EQ(write(fd, keymap.c_str(), keymap.size() + 1),
              static_cast<ssize_t>(keymap.size() + 1));
    zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                   static_cast<std::uint32_t>(keymap.size() + 1));
    close(fd);
    const ChordKeys shift = WaylandKeymap::usLayout()->keysOf(KeyChord::kTerminalPaste);
    zwp_virtual_keyboard_v1_key(keyboard_, 0, shift.modifierKeys.back(),
                                WL_KEYBOARD_KEY_STATE_PRESSED);
    // Shift's mask: the terminal chord's mask without Ctrl's.
    const ChordKeys ctrl = WaylandKeymap::usLayout()->keysOf(KeyChord::kPaste);
    zwp_virtual_keyboard_v1_modifiers(keyboard_, shift.modifierMask & ~ctrl.modifierMask, 0, 0, 0);
    EXPECT_TRUE(connection.roundtrip());
  }
  ~HeldShift() {
    zwp_virtual_keyboard_v1_destroy(keyboard_);
    zwp_virtual_keyboard_manager_v1_destroy(manager_);
    connection_.roundtrip();
  }

 private:
  WaylandConnection& connection_;
  zwp_virtual_keyboard_manager_v1* manager_;
  zwp_virtual_keyboard_v1* keyboard_;
};

// foot pastes on Ctrl+Shift+V and sends any other chord to the program as bytes; in raw mode cat
// writes exactly what the terminal sends.
TEST_F(WaylandKeyboardTest, ChordsReachFootExactlyAsTyped) {
  auto toplevels = WaylandToplevels::create(*session.connection());
  ASSERT_NE(toplevels, nullptr);
  offer("pasted into the terminal");
  struct Case {
    const char* name;
    KeyChord chord;
    bool userHoldsShift;
    std::string received;
  };
  const std::vector<Case> cases = {
      {"the terminal's paste chord pastes", KeyChord::kTerminalPaste, false,
       "pasted into the terminal"},
      // Were the user's Shift added to our Ctrl+V, foot would paste instead.
      {"Ctrl+V stays Ctrl+V while the user holds Shift", KeyChord::kPaste, true, "\x16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFile received("");
    const std::string appId = "caretlink-chord-" + std::to_string(&c - cases.data());
    ChildProcess foot(
        {"/usr/bin/foot", "--app-id", appId, "sh", "-c",
         // "r" once the terminal is raw: only then is what we type passed on
         // byte for byte (a cooked terminal would take ^V for itself).
         "stty raw -echo && printf r > " + received.path() + " && exec cat >> " + received.path()});
    ASSERT_TRUE(session.pumpUntil(
        [&] {
          auto active = toplevels->active();
          return active && active->appId == appId;
        },
        30))
        << foot.errorOutput();
    auto contents = [&] {
      std::ifstream file(received.path(), std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    ASSERT_TRUE(session.pumpUntil([&] { return contents() == "r"; }, 30));
    std::unique_ptr<HeldShift> shift;
    if (c.userHoldsShift)
      shift = std::make_unique<HeldShift>(*session.connection());
    ASSERT_TRUE(keyboard->tap(c.chord));
    EXPECT_TRUE(session.pumpUntil([&] { return contents() == "r" + c.received; }, 20))
        << "received: " << contents();
  }
}
}  // namespace
}  // namespace caretlink::testing
