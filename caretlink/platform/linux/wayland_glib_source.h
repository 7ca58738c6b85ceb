// Serves a Wayland connection from a GLib main context, so that every slice of the run loop
// also handles the compositor's events (clipboard requests from a pasting application,
// selection changes, activation of toplevels), as the X connection's source does on X11.
//
// The display's socket is a unix fd of the source. Transfers of clipboard pipes are watched by
// the connection itself (WaylandConnection::watch); while any is under way the source wakes
// every few milliseconds and lets the connection serve them. Once the connection is lost the
// source removes itself: the ports then answer as a desktop that is gone does.
//
// Threading: main thread.
#pragma once

#include <glib.h>

#include "caretlink/platform/wayland/wayland_connection.h"

namespace caretlink {

class WaylandGlibSource {
 public:
  WaylandGlibSource(WaylandConnection& connection, GMainContext* context);
  ~WaylandGlibSource();
  WaylandGlibSource(const WaylandGlibSource&) = delete;
  WaylandGlibSource& operator=(const WaylandGlibSource&) = delete;

 private:
  GSource* source_;
};

}  // namespace caretlink
