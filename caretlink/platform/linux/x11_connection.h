// The one X connection of the desktop backend: the display, a hidden window of our own, atom
// lookups, real server timestamps, and the dispatch of events to the X11 ports.
//
// Threading: main thread only (the probe's single thread in probe mode). Xlib is not
// initialised for threads; nothing else in the process touches the connection.
//
// Events reach the ports in two ways, and both go through dispatch():
// - the GLib source attached to the run loop's context, so that every runUntil slice serves
//   clipboard requests, activation changes and raw key events;
// - processPending() and waitForEvent(), which the ports call to read the connection at once
//   (a fresh change count, a conversion under way). These never block past their deadline.
//
// Xlib never prints: errors are counted instead (ErrorTrap reads them), and a lost display ends
// the process quietly with status 0, as every exit of caretlink has.
#pragma once

#include <X11/Xlib.h>
#include <glib.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace caretlink {

class X11Connection {
 public:
  // Connects to the display named by DISPLAY; nullptr when there is none. With a context, the
  // connection is served by that GLib main context from then on.
  static std::unique_ptr<X11Connection> open(GMainContext* context);
  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  Display* display() const { return display_; }
  Window root() const { return root_; }
  // Our hidden window: owns the clipboard, receives conversions, gives timestamps.
  Window window() const { return window_; }

  // Interned once, then cached.
  Atom atom(const std::string& name);
  // Empty for None or an unknown atom.
  std::string atomName(Atom atom);

  // A listener returns true when the event was its own; the first that does ends dispatch.
  using Listener = std::function<bool(XEvent& event)>;
  void addListener(Listener listener);
  void dispatch(XEvent& event);

  // Dispatches every event already received, reading the socket without blocking.
  void processPending();
  // Dispatches events until one matches (that one is returned, not dispatched), the deadline
  // (monotonic seconds, see now()) passes, or `giveUp` (asked after each dispatched event)
  // says the wait is pointless. Never blocks past the deadline.
  std::optional<XEvent> waitForEvent(const std::function<bool(const XEvent&)>& match,
                                     double deadline,
                                     const std::function<bool()>& giveUp = nullptr);

  // A real server timestamp, from a zero-length append to a property of our window; CurrentTime
  // when the server does not answer within a second.
  Time serverTime();

  // Monotonic seconds, the clock of every deadline here.
  static double now();

  // Counts the X protocol errors raised while it lives (after a round trip). Xlib reports
  // errors asynchronously, so the trap syncs before reading.
  class ErrorTrap {
   public:
    explicit ErrorTrap(X11Connection& connection);
    // Syncs and tells whether any error arrived since the trap was set.
    bool failed();

   private:
    X11Connection& connection_;
    unsigned long start_;
  };

 private:
  X11Connection(Display* display, GMainContext* context);

  Display* display_;
  Window root_;
  Window window_ = 0;
  std::unordered_map<std::string, Atom> atoms_;
  std::unordered_map<Atom, std::string> names_;
  std::vector<Listener> listeners_;
  GSource* source_ = nullptr;
};

}  // namespace caretlink
