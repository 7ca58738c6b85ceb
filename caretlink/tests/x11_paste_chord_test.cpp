// Which paste keystroke a window class gets: terminals paste with Ctrl+Shift+V, xterm has none.
#include "caretlink/platform/linux/x11_paste_chord.h"

#include <gtest/gtest.h>

namespace caretlink {
namespace {

TEST(PasteChord, TerminalsAreKnownByTheirWindowClass) {
  struct Case {
    const char* windowClass;
    bool withShift;
    bool noKey;
  };
  const Case cases[] = {
      {"Xfce4-terminal", true, false}, {"Gnome-terminal", true, false},
      {"konsole", true, false},        {"Mousepad", false, false},
      {"firefox-esr", false, false},   {"XTerm", false, true},
      {"UXTerm", false, true},         {"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.windowClass);
    EXPECT_EQ(pastesWithShift(c.windowClass), c.withShift);
    EXPECT_EQ(hasNoClipboardPasteKey(c.windowClass), c.noKey);
  }
}

}  // namespace
}  // namespace caretlink
