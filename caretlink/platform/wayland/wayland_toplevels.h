// The toplevel windows of the session through zwlr-foreign-toplevel-management-unstable-v1:
// each one's app_id, title and activated state, activation requests, and a notification when
// the active toplevel changes.
//
// The protocol names no process: a toplevel is an app_id and a title. Mapping one to a
// process needs the compositor's own IPC where it has one (sway_ipc.h); elsewhere it cannot
// be done honestly (two windows of one application look the same, and an app_id is not an
// executable name).
//
// Threading: main thread; the activation handler runs while the connection dispatches.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "caretlink/platform/wayland/wayland_connection.h"

struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_foreign_toplevel_handle_v1;

namespace caretlink {

struct Toplevel {
  std::uint64_t id = 0;  // ours: unique for the life of this object
  std::string appId;
  std::string title;
  bool activated = false;
  bool operator==(const Toplevel&) const = default;
};

class WaylandToplevels {
 public:
  // Null when the compositor does not offer the protocol.
  static std::unique_ptr<WaylandToplevels> create(WaylandConnection& connection);
  ~WaylandToplevels();
  WaylandToplevels(const WaylandToplevels&) = delete;
  WaylandToplevels& operator=(const WaylandToplevels&) = delete;

  // Every toplevel whose properties are complete, in the order they appeared.
  std::vector<Toplevel> list();
  // The activated toplevel, if any.
  std::optional<Toplevel> active();
  // Asks the compositor to activate the toplevel on our seat; false when it is gone. Whether
  // it was activated shows in its state (compositors may refuse, as focus-stealing
  // prevention).
  bool activate(std::uint64_t id);

  // Runs when the activated toplevel changes (absent: none is activated).
  using ActivationHandler = std::function<void(const std::optional<Toplevel>&)>;
  void setActivationHandler(ActivationHandler handler) { handler_ = std::move(handler); }

 private:
  struct Entry {
    WaylandToplevels* owner;
    zwlr_foreign_toplevel_handle_v1* handle;
    Toplevel pending;
    std::optional<Toplevel> current;  // set at each done
  };

  WaylandToplevels(WaylandConnection& connection, zwlr_foreign_toplevel_manager_v1* manager);
  std::optional<Toplevel> findActive() const;
  void noticeActivation();
  void announce(const std::optional<Toplevel>& active);

  static void onToplevel(void* data, zwlr_foreign_toplevel_manager_v1* manager,
                         zwlr_foreign_toplevel_handle_v1* handle);
  static void onFinished(void* data, zwlr_foreign_toplevel_manager_v1* manager);
  static void onDone(void* data, zwlr_foreign_toplevel_handle_v1* handle);
  static void onClosed(void* data, zwlr_foreign_toplevel_handle_v1* handle);

  WaylandConnection& connection_;
  zwlr_foreign_toplevel_manager_v1* manager_;
  std::list<Entry> entries_;
  std::uint64_t nextId_ = 1;
  std::optional<std::uint64_t> lastActive_;
  ActivationHandler handler_;
  // A sync request under way before "none active" is announced.
  wl_callback* settleCallback_ = nullptr;
};

}  // namespace caretlink
