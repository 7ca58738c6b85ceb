#include "caretlink/platform/wayland/wayland_toplevels.h"

#include <cstring>

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace caretlink {

std::unique_ptr<WaylandToplevels> WaylandToplevels::create(WaylandConnection& connection) {
  // Version 3 adds the parent event, which we do not need: version 2 keeps events we ignore
  // away.
  auto* manager = static_cast<zwlr_foreign_toplevel_manager_v1*>(
      connection.bind(zwlr_foreign_toplevel_manager_v1_interface, 2));
  if (manager == nullptr) {
    return nullptr;
  }
  std::unique_ptr<WaylandToplevels> toplevels(new WaylandToplevels(connection, manager));
  // The existing toplevels are announced at once, each followed by its properties.
  connection.roundtrip();
  connection.roundtrip();
  toplevels->lastActive_.reset();
  if (auto active = toplevels->findActive()) {
    toplevels->lastActive_ = active->id;
  }
  return toplevels;
}

WaylandToplevels::WaylandToplevels(WaylandConnection& connection,
                                   zwlr_foreign_toplevel_manager_v1* manager)
    : connection_(connection), manager_(manager) {
  static const zwlr_foreign_toplevel_manager_v1_listener listener = {
      .toplevel = &WaylandToplevels::onToplevel,
      .finished = &WaylandToplevels::onFinished,
  };
  zwlr_foreign_toplevel_manager_v1_add_listener(manager_, &listener, this);
}

WaylandToplevels::~WaylandToplevels() {
  if (settleCallback_ != nullptr) {
    wl_callback_destroy(settleCallback_);
  }
  for (Entry& entry : entries_) {
    zwlr_foreign_toplevel_handle_v1_destroy(entry.handle);
  }
  if (manager_ != nullptr) {
    // The manager has no destructor request of its own before "stop"; stopping and dropping
    // our proxy is how a client leaves.
    zwlr_foreign_toplevel_manager_v1_stop(manager_);
    zwlr_foreign_toplevel_manager_v1_destroy(manager_);
  }
  wl_display_flush(connection_.display());
}

std::vector<Toplevel> WaylandToplevels::list() {
  connection_.dispatchPending();
  std::vector<Toplevel> result;
  for (const Entry& entry : entries_) {
    if (entry.current) {
      result.push_back(*entry.current);
    }
  }
  return result;
}

std::optional<Toplevel> WaylandToplevels::active() {
  connection_.dispatchPending();
  return findActive();
}

std::optional<Toplevel> WaylandToplevels::findActive() const {
  for (const Entry& entry : entries_) {
    if (entry.current && entry.current->activated) {
      return entry.current;
    }
  }
  return std::nullopt;
}

bool WaylandToplevels::activate(std::uint64_t id) {
  connection_.dispatchPending();
  for (Entry& entry : entries_) {
    if (entry.current && entry.current->id == id && connection_.seat() != nullptr) {
      zwlr_foreign_toplevel_handle_v1_activate(entry.handle, connection_.seat());
      return connection_.roundtrip();
    }
  }
  return false;
}

void WaylandToplevels::noticeActivation() {
  const auto active = findActive();
  const std::optional<std::uint64_t> id = active ? std::optional(active->id) : std::nullopt;
  if (id == lastActive_) {
    return;
  }
  if (!active) {
    // A switch between two toplevels arrives as two batches: the old one loses the state,
    // then the new one gains it. "None active" is announced only when the compositor's
    // answer to a sync finds it still so, so a switch is one notification.
    if (settleCallback_ == nullptr) {
      static const wl_callback_listener listener = {
          .done = [](void* data, wl_callback* callback, std::uint32_t) {
            auto* self = static_cast<WaylandToplevels*>(data);
            wl_callback_destroy(callback);
            self->settleCallback_ = nullptr;
            self->announce(self->findActive());
          }};
      settleCallback_ = wl_display_sync(connection_.display());
      wl_callback_add_listener(settleCallback_, &listener, this);
    }
    return;
  }
  announce(active);
}

void WaylandToplevels::announce(const std::optional<Toplevel>& active) {
  const std::optional<std::uint64_t> id = active ? std::optional(active->id) : std::nullopt;
  if (id != lastActive_) {
    lastActive_ = id;
    if (handler_) {
      handler_(active);
    }
  }
}

void WaylandToplevels::onToplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                                  zwlr_foreign_toplevel_handle_v1* handle) {
  static const zwlr_foreign_toplevel_handle_v1_listener listener = {
      .title = [](void* data, zwlr_foreign_toplevel_handle_v1*,
                  const char* title) { static_cast<Entry*>(data)->pending.title = title; },
      .app_id = [](void* data, zwlr_foreign_toplevel_handle_v1*,
                   const char* appId) { static_cast<Entry*>(data)->pending.appId = appId; },
      .output_enter = [](void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {},
      .output_leave = [](void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {},
      .state =
          [](void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
            bool activated = false;
            const auto* values = static_cast<const std::uint32_t*>(states->data);
            for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i) {
              activated = activated || values[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
            }
            static_cast<Entry*>(data)->pending.activated = activated;
          },
      .done = &WaylandToplevels::onDone,
      .closed = &WaylandToplevels::onClosed,
      .parent = [](void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {},
  };
  auto* self = static_cast<WaylandToplevels*>(data);
  self->entries_.push_back({self, handle, {}, std::nullopt});
  Entry& entry = self->entries_.back();
  entry.pending.id = self->nextId_++;
  zwlr_foreign_toplevel_handle_v1_add_listener(handle, &listener, &entry);
}

void WaylandToplevels::onFinished(void* data, zwlr_foreign_toplevel_manager_v1*) {
  auto* self = static_cast<WaylandToplevels*>(data);
  zwlr_foreign_toplevel_manager_v1_destroy(self->manager_);
  self->manager_ = nullptr;
}

void WaylandToplevels::onDone(void* data, zwlr_foreign_toplevel_handle_v1*) {
  auto* entry = static_cast<Entry*>(data);
  entry->current = entry->pending;
  entry->owner->noticeActivation();
}

void WaylandToplevels::onClosed(void* data, zwlr_foreign_toplevel_handle_v1* handle) {
  auto* entry = static_cast<Entry*>(data);
  WaylandToplevels* self = entry->owner;
  zwlr_foreign_toplevel_handle_v1_destroy(handle);
  self->entries_.remove_if([handle](const Entry& e) { return e.handle == handle; });
  self->noticeActivation();
}

}  // namespace caretlink
