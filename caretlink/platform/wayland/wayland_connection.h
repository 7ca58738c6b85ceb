// One connection to the Wayland compositor: the display, the globals it advertises, the seat,
// and a wait with a deadline that serves the compositor's events and the file descriptors of
// transfers under way (clipboard pipes) at the same time.
//
// The components (clipboard, virtual keyboard, toplevels) bind what they need from here and
// get their events while any of them waits, so a paste that waits for an answer keeps serving
// the clipboard to the application that reads it.
//
// Threading: main thread.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace caretlink {

// Seconds on a monotonic clock.
double waylandNow();

class WaylandConnection {
 public:
  struct Global {
    std::uint32_t name = 0;
    std::string interface;
    std::uint32_t version = 0;
  };

  // A file descriptor served while the connection waits. The callback gets poll's revents,
  // or 0 when `idleSeconds` passed without any (so stalled transfers can be dropped).
  struct Watch {
    int fd = -1;
    short events = 0;
    double idleSeconds = 0;
    std::function<void(short revents)> callback;
    double lastActivity = 0;
  };
  using WatchId = std::list<Watch>::iterator;

  // Connects to `name` (absolute path or a name in XDG_RUNTIME_DIR; null: WAYLAND_DISPLAY) and
  // reads the globals. Null when no compositor answers.
  static std::unique_ptr<WaylandConnection> open(const char* name = nullptr);
  ~WaylandConnection();
  WaylandConnection(const WaylandConnection&) = delete;
  WaylandConnection& operator=(const WaylandConnection&) = delete;

  wl_display* display() const { return display_; }
  const std::vector<Global>& globals() const { return globals_; }
  std::optional<Global> global(std::string_view interface) const;
  // Binds the named global at min(its version, maxVersion); null when it is not advertised.
  void* bind(const wl_interface& interface, std::uint32_t maxVersion);
  // The first seat, bound at open (null if the compositor has none).
  wl_seat* seat() const { return seat_; }

  // Sends what is queued and waits until the compositor has answered everything before it.
  bool roundtrip();
  // Handles the events already received, without waiting.
  void dispatchPending();
  // Serves events and watches until `done` holds or `seconds` pass. False on timeout or when
  // the connection is lost.
  bool dispatchUntil(const std::function<bool()>& done, double seconds);
  bool lost() const { return lost_; }

  WatchId watch(int fd, short events, double idleSeconds, std::function<void(short)> callback);
  void unwatch(WatchId id);
  // True while some transfer is being watched (a main loop then serves the connection often).
  bool watching() const { return !watches_.empty(); }

 private:
  explicit WaylandConnection(wl_display* display);
  static void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);
  static void onGlobalRemove(void* data, wl_registry* registry, std::uint32_t name);
  // One poll of the display and the watches, at most until `deadline`.
  void pollOnce(double deadline);
  void serveIdleWatches(double now);

  wl_display* display_;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  std::vector<Global> globals_;
  std::list<Watch> watches_;
  bool lost_ = false;
};

}  // namespace caretlink
