// The keyboard port against the real server: XInput2 raw key presses, another client's keyboard
// grab, and the probe process.
#include <gtest/gtest.h>

#include "caretlink/tests/x11_desktop.h"

namespace caretlink::testing {
namespace {

using namespace std::chrono_literals;

TEST(X11Keyboard, CountsKeyPressesOfTheSession) {
  CARETLINK_SKIP_WITHOUT_DISPLAY();
  X11Desktop d;
  const auto baseline = d.keyboard->keyDownCounter();
  EXPECT_EQ(d.keyboard->keyDownCounter(), baseline);
  EXPECT_EQ(d.run({"/usr/bin/xdotool", "key", "a"}).status, 0);
  EXPECT_TRUE(d.pumpUntil([&] { return d.keyboard->keyDownCounter() != baseline; }));
}

TEST(X11Keyboard, SecureInputWhileAnotherClientGrabsTheKeyboard) {
  CARETLINK_SKIP_WITHOUT_DISPLAY();
  X11Desktop d;
  EXPECT_FALSE(d.keyboard->isSecureEventInputEnabled());
  auto grab = d.helper({"grab-keyboard"});
  EXPECT_TRUE(d.keyboard->isSecureEventInputEnabled());
  grab.reset();
  EXPECT_TRUE(d.pumpUntil([&] { return !d.keyboard->isSecureEventInputEnabled(); }));
}

TEST(X11Keyboard, ThePasteKeystrokeCanBeSynthesised) {
  CARETLINK_SKIP_WITHOUT_DISPLAY();
  X11Desktop d;
  // A process without the active window: the keystroke is made and dropped.
  EXPECT_TRUE(d.keyboard->postPaste(0x7FFFFFF0));
}

TEST(X11Keyboard, ProbePrintsActivityAfterAKey) {
  CARETLINK_SKIP_WITHOUT_DISPLAY();
  ChildProcess probe({CARETLINK_BINARY, "--watch-keyboard"});
  const auto start = std::chrono::steady_clock::now();
  std::optional<int> status;
  // The probe's baseline is taken once it has connected: keep pressing until it reports (it
  // ends by itself 4 s after connecting, so the bound here only stops a hang). Its output,
  // not the time it took, tells a key seen from a window that ran out.
  while (!(status = probe.waitForExit(150ms)) && std::chrono::steady_clock::now() - start < 60s) {
    ChildProcess key({"/usr/bin/xdotool", "key", "a"});
    key.waitForExit(30s);
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(probe.output(), "activity\n");
}

}  // namespace
}  // namespace caretlink::testing
