#include "caretlink/platform/wayland/wayland_virtual_keyboard.h"

#include <sys/mman.h>
#include <unistd.h>

#include "virtual-keyboard-unstable-v1-client-protocol.h"

namespace caretlink {

namespace {

// A sealed-size memory file holding the keymap, as the protocol passes it.
int keymapFile(const std::string& text) {
  const int fd = memfd_create("caretlink-keymap", MFD_CLOEXEC);
  if (fd < 0) {
    return -1;
  }
  // The text with its terminating NUL, as wl_keyboard keymaps are sent.
  const std::size_t size = text.size() + 1;
  std::size_t written = 0;
  while (written < size) {
    const ssize_t n = write(fd, text.c_str() + written, size - written);
    if (n <= 0) {
      close(fd);
      return -1;
    }
    written += static_cast<std::size_t>(n);
  }
  return fd;
}

std::uint32_t milliseconds() {
  return static_cast<std::uint32_t>(waylandNow() * 1000);
}

}  // namespace

std::unique_ptr<WaylandVirtualKeyboard> WaylandVirtualKeyboard::create(
    WaylandConnection& connection) {
  auto keymap = WaylandKeymap::usLayout();
  if (!keymap || connection.seat() == nullptr) {
    return nullptr;
  }
  auto* manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
      connection.bind(zwp_virtual_keyboard_manager_v1_interface, 1));
  if (manager == nullptr) {
    return nullptr;
  }
  const int fd = keymapFile(keymap->text());
  if (fd < 0) {
    zwp_virtual_keyboard_manager_v1_destroy(manager);
    return nullptr;
  }
  auto* keyboard =
      zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, connection.seat());
  zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                 static_cast<std::uint32_t>(keymap->text().size() + 1));
  close(fd);
  // A compositor that refuses us ends the connection (unauthorized): find out now.
  if (!connection.roundtrip()) {
    return nullptr;
  }
  return std::unique_ptr<WaylandVirtualKeyboard>(
      new WaylandVirtualKeyboard(connection, manager, keyboard, std::move(*keymap)));
}

WaylandVirtualKeyboard::WaylandVirtualKeyboard(WaylandConnection& connection,
                                               zwp_virtual_keyboard_manager_v1* manager,
                                               zwp_virtual_keyboard_v1* keyboard,
                                               WaylandKeymap keymap)
    : connection_(connection), manager_(manager), keyboard_(keyboard), keymap_(std::move(keymap)) {}

WaylandVirtualKeyboard::~WaylandVirtualKeyboard() {
  zwp_virtual_keyboard_v1_destroy(keyboard_);
  zwp_virtual_keyboard_manager_v1_destroy(manager_);
  wl_display_flush(connection_.display());
}

void WaylandVirtualKeyboard::key(std::uint32_t code, bool pressed) {
  zwp_virtual_keyboard_v1_key(
      keyboard_, milliseconds(), code,
      pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
}

bool WaylandVirtualKeyboard::send(KeyChord chord, bool keyDown) {
  const ChordKeys keys = keymap_.keysOf(chord);
  if (keyDown) {
    for (std::uint32_t modifier : keys.modifierKeys) {
      key(modifier, true);
    }
    zwp_virtual_keyboard_v1_modifiers(keyboard_, keys.modifierMask, 0, 0, 0);
    key(keys.key, true);
  } else {
    key(keys.key, false);
    for (auto it = keys.modifierKeys.rbegin(); it != keys.modifierKeys.rend(); ++it) {
      key(*it, false);
    }
    zwp_virtual_keyboard_v1_modifiers(keyboard_, 0, 0, 0, 0);
  }
  return connection_.roundtrip();
}

}  // namespace caretlink
