#include "caretlink/platform/linux/x11_paste_chord.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace caretlink {

namespace {

bool equalsIgnoringCase(std::string_view lower, std::string_view text) {
  return lower.size() == text.size() &&
         std::equal(lower.begin(), lower.end(), text.begin(), [](char a, char b) {
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

bool hasNoClipboardPasteKey(std::string_view windowClass) {
  return equalsIgnoringCase("xterm", windowClass) || equalsIgnoringCase("uxterm", windowClass);
}

bool pastesWithShift(std::string_view windowClass) {
  static constexpr std::array<std::string_view, 17> kTerminals = {"gnome-terminal",
                                                                  "gnome-terminal-server",
                                                                  "xfce4-terminal",
                                                                  "mate-terminal",
                                                                  "tilix",
                                                                  "terminator",
                                                                  "lxterminal",
                                                                  "sakura",
                                                                  "guake",
                                                                  "konsole",
                                                                  "qterminal",
                                                                  "kitty",
                                                                  "alacritty",
                                                                  "org.wezfurlong.wezterm",
                                                                  "foot",
                                                                  "footclient",
                                                                  "org.gnome.console"};
  return std::any_of(kTerminals.begin(), kTerminals.end(), [&](std::string_view terminal) {
    return equalsIgnoringCase(terminal, windowClass);
  });
}

}  // namespace caretlink
