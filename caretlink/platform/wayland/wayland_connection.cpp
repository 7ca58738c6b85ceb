#include "caretlink/platform/wayland/wayland_connection.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <vector>

namespace caretlink {

double waylandNow() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::unique_ptr<WaylandConnection> WaylandConnection::open(const char* name) {
  wl_display* display = wl_display_connect(name);
  if (display == nullptr) {
    return nullptr;
  }
  std::unique_ptr<WaylandConnection> connection(new WaylandConnection(display));
  if (!connection->roundtrip()) {
    return nullptr;
  }
  if (auto seat = connection->global("wl_seat")) {
    connection->seat_ = static_cast<wl_seat*>(wl_registry_bind(
        connection->registry_, seat->name, &wl_seat_interface, std::min(seat->version, 1u)));
  }
  if (!connection->roundtrip()) {
    return nullptr;
  }
  return connection;
}

WaylandConnection::WaylandConnection(wl_display* display) : display_(display) {
  static const wl_registry_listener listener = {
      .global = &WaylandConnection::onGlobal, .global_remove = &WaylandConnection::onGlobalRemove};
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &listener, this);
}

WaylandConnection::~WaylandConnection() {
  if (seat_ != nullptr) {
    wl_seat_destroy(seat_);
  }
  if (registry_ != nullptr) {
    wl_registry_destroy(registry_);
  }
  wl_display_disconnect(display_);
}

void WaylandConnection::onGlobal(void* data, wl_registry*, std::uint32_t name,
                                 const char* interface, std::uint32_t version) {
  static_cast<WaylandConnection*>(data)->globals_.push_back({name, interface, version});
}

void WaylandConnection::onGlobalRemove(void* data, wl_registry*, std::uint32_t name) {
  auto& globals = static_cast<WaylandConnection*>(data)->globals_;
  std::erase_if(globals, [name](const Global& global) { return global.name == name; });
}

std::optional<WaylandConnection::Global> WaylandConnection::global(
    std::string_view interface) const {
  for (const Global& global : globals_) {
    if (global.interface == interface) {
      return global;
    }
  }
  return std::nullopt;
}

void* WaylandConnection::bind(const wl_interface& interface, std::uint32_t maxVersion) {
  auto found = global(interface.name);
  if (!found) {
    return nullptr;
  }
  return wl_registry_bind(registry_, found->name, &interface, std::min(found->version, maxVersion));
}

bool WaylandConnection::roundtrip() {
  if (lost_ || wl_display_roundtrip(display_) < 0) {
    lost_ = true;
  }
  return !lost_;
}

void WaylandConnection::dispatchPending() {
  dispatchUntil([] { return false; }, 0);
}

bool WaylandConnection::dispatchUntil(const std::function<bool()>& done, double seconds) {
  const double deadline = waylandNow() + seconds;
  // At least one poll, so that a zero wait still reads what the socket holds.
  for (bool first = true; !lost_; first = false) {
    if (wl_display_dispatch_pending(display_) < 0) {
      lost_ = true;
      break;
    }
    if (done()) {
      return true;
    }
    if (!first && waylandNow() >= deadline) {
      return false;
    }
    pollOnce(deadline);
  }
  return false;
}

void WaylandConnection::pollOnce(double deadline) {
  // The reading protocol of libwayland: announce the read, flush, poll, then read or cancel.
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) {
      lost_ = true;
      return;
    }
  }
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(display_);
    lost_ = true;
    return;
  }

  double now = waylandNow();
  double until = deadline;
  for (const Watch& watch : watches_) {
    if (watch.idleSeconds > 0) {
      until = std::min(until, watch.lastActivity + watch.idleSeconds);
    }
  }
  std::vector<pollfd> fds;
  fds.push_back({wl_display_get_fd(display_), POLLIN, 0});
  std::vector<WatchId> polled;
  for (auto it = watches_.begin(); it != watches_.end(); ++it) {
    fds.push_back({it->fd, it->events, 0});
    polled.push_back(it);
  }
  const int timeoutMs = std::max(0, static_cast<int>(std::ceil((until - now) * 1000)));
  const int ready = poll(fds.data(), fds.size(), timeoutMs);
  if (ready > 0 && (fds[0].revents & POLLIN) != 0) {
    if (wl_display_read_events(display_) < 0) {
      lost_ = true;
    }
  } else {
    wl_display_cancel_read(display_);
    if (ready > 0 && (fds[0].revents & (POLLERR | POLLHUP)) != 0) {
      lost_ = true;
    }
  }
  now = waylandNow();
  // A callback may remove its own watch (and only its own): take the next one first.
  for (std::size_t i = 1; i < fds.size(); ++i) {
    if (fds[i].revents != 0) {
      WatchId id = polled[i - 1];
      id->lastActivity = now;
      auto callback = id->callback;
      callback(fds[i].revents);
    }
  }
  serveIdleWatches(now);
}

void WaylandConnection::serveIdleWatches(double now) {
  for (auto it = watches_.begin(); it != watches_.end();) {
    auto next = std::next(it);
    if (it->idleSeconds > 0 && now >= it->lastActivity + it->idleSeconds) {
      auto callback = it->callback;
      callback(0);
    }
    it = next;
  }
}

WaylandConnection::WatchId WaylandConnection::watch(int fd, short events, double idleSeconds,
                                                    std::function<void(short)> callback) {
  watches_.push_back({fd, events, idleSeconds, std::move(callback), waylandNow()});
  return std::prev(watches_.end());
}

void WaylandConnection::unwatch(WatchId id) {
  watches_.erase(id);
}

}  // namespace caretlink
