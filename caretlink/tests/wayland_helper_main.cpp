// Plays the session's other programs for the Wayland tests:
//
//   caretlink_wayland_helper own TYPE FILE [TYPE FILE...]   owns the selection with these types
//   caretlink_wayland_helper silent TYPE                     owns it and never answers a request
//
// Each prints "ready" once the compositor holds its selection and runs until the selection is
// replaced (then prints "replaced" and exits) or it is stopped.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "caretlink/platform/wayland/wayland_clipboard.h"
#include "caretlink/platform/wayland/wayland_connection.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace {

using caretlink::ClipboardEntry;
using caretlink::WaylandClipboard;
using caretlink::WaylandConnection;

// Serves until our selection is gone.
template <typename StillOwned>
int serveUntilReplaced(WaylandConnection& connection, StillOwned stillOwned) {
  std::printf("ready\n");
  std::fflush(stdout);
  connection.dispatchUntil([&] { return !stillOwned() || connection.lost(); }, 3600);
  if (!stillOwned()) {
    std::printf("replaced\n");
  }
  return 0;
}

int own(WaylandConnection& connection, int argc, char** argv) {
  auto clipboard = WaylandClipboard::create(connection);
  if (!clipboard) {
    std::fprintf(stderr, "no data-control protocol\n");
    return 2;
  }
  std::vector<ClipboardEntry> entries;
  for (int i = 0; i + 1 < argc; i += 2) {
    std::ifstream file(argv[i + 1], std::ios::binary);
    auto bytes = std::make_shared<std::string>(std::filesystem::file_size(argv[i + 1]), '\0');
    file.read(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    entries.push_back({argv[i], std::move(bytes)});
  }
  if (!clipboard->take(std::move(entries))) {
    return 1;
  }
  return serveUntilReplaced(connection, [&] { return clipboard->ownsSelection(); });
}

// An owner that accepts every request and never writes or closes: the reader must give up.
struct Silent {
  std::vector<int> heldOpen;
  bool cancelled = false;
};

int silent(WaylandConnection& connection, const char* type) {
  static const zwlr_data_control_source_v1_listener listener = {
      .send = [](void* data, zwlr_data_control_source_v1*, const char*,
                 std::int32_t fd) { static_cast<Silent*>(data)->heldOpen.push_back(fd); },
      .cancelled =
          [](void* data, zwlr_data_control_source_v1*) {
            static_cast<Silent*>(data)->cancelled = true;
          },
  };
  auto* manager = static_cast<zwlr_data_control_manager_v1*>(
      connection.bind(zwlr_data_control_manager_v1_interface, 1));
  if (manager == nullptr) {
    return 2;
  }
  Silent state;
  auto* device = zwlr_data_control_manager_v1_get_data_device(manager, connection.seat());
  auto* source = zwlr_data_control_manager_v1_create_data_source(manager);
  zwlr_data_control_source_v1_add_listener(source, &listener, &state);
  zwlr_data_control_source_v1_offer(source, type);
  zwlr_data_control_device_v1_set_selection(device, source);
  connection.roundtrip();
  const int status = serveUntilReplaced(connection, [&] { return !state.cancelled; });
  for (int fd : state.heldOpen) {
    close(fd);
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  auto connection = WaylandConnection::open();
  if (!connection || argc < 3) {
    std::fprintf(stderr, "usage: caretlink_wayland_helper own TYPE FILE... | silent TYPE\n");
    return 2;
  }
  if (std::strcmp(argv[1], "own") == 0) {
    return own(*connection, argc - 2, argv + 2);
  }
  if (std::strcmp(argv[1], "silent") == 0) {
    return silent(*connection, argv[2]);
  }
  return 2;
}
