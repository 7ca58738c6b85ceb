// Which keys paste the clipboard in an X11 application. Terminals keep Ctrl+V for the
// terminal itself (it sends the character ^V to the program running there) and paste with
// Ctrl+Shift+V instead; everything else pastes with Ctrl+V.
#pragma once

#include <string_view>

namespace caretlink {

// True for the window classes (WM_CLASS) of terminals that paste the clipboard with
// Ctrl+Shift+V: the VTE terminals (GNOME Terminal, Xfce Terminal, MATE Terminal, Tilix,
// Terminator, LXTerminal, Sakura, Guake), Konsole, QTerminal, kitty, Alacritty, WezTerm,
// foot and xfce4-terminal's drop-down mode. Compared without regard to case.
bool pastesWithShift(std::string_view windowClass);

// True for terminals with no key that pastes the clipboard in their default setup: xterm
// (Shift+Insert pastes the PRIMARY selection, Ctrl+V reaches the shell as quoted-insert).
bool hasNoClipboardPasteKey(std::string_view windowClass);

}  // namespace caretlink
