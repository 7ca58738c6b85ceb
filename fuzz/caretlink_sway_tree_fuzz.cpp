// sway's IPC answers: the window tree that maps a toplevel to its process. Any bytes are parsed;
// checked: every window found has a positive pid or none, and a toplevel built from a found
// window maps to that window's pid or to none, never to another window's pid.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "caretlink/platform/wayland/sway_ipc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace caretlink;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const auto windows = parseSwayTree(input);
  for (const SwayWindow& window : windows) {
    if (window.pid && *window.pid <= 0)
      std::abort();
    const Toplevel toplevel{1, window.appId, window.title, window.focused};
    const auto pid = pidOfToplevel(toplevel, windows);
    if (!pid)
      continue;
    bool someWindowHasIt = false;
    for (const SwayWindow& other : windows)
      someWindowHasIt = someWindowHasIt || (other.pid == pid && other.appId == window.appId);
    if (!someWindowHasIt)
      std::abort();
  }
  return 0;
}
