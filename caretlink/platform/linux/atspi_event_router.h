// Listens to the AT-SPI events that the observers translate (focus gained, text selection
// changed, caret moved), remembers each application's last focused element, and hands each
// event to the observers registered for its source, through the run loop.
#pragma once

#include <atspi/atspi.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "caretlink/platform/accessibility.h"
#include "caretlink/platform/linux/atspi_element.h"
#include "caretlink/platform/linux/glib_run_loop.h"

namespace caretlink {

// One observer's registrations and delivery switch; shared between the observer object and
// the router so that a notification already queued is dropped once the observer is gone.
struct AtspiObserverState {
  Pid pid = 0;
  NotificationCallback callback;
  std::set<std::tuple<std::string, std::string, Notification>> registrations;  // bus, path, what
  bool inRunLoop = false;
  bool alive = true;
};

class AtspiEventRouter {
 public:
  explicit AtspiEventRouter(GlibRunLoop& loop);
  ~AtspiEventRouter();
  AtspiEventRouter(const AtspiEventRouter&) = delete;
  AtspiEventRouter& operator=(const AtspiEventRouter&) = delete;

  void add(std::shared_ptr<AtspiObserverState> observer);
  // The element that last gained focus in the application on that bus, if any is known.
  AtspiAccessible* lastFocused(const std::string& busName) const;
  // Records a focused element found by searching, so that its next focus event (the window
  // being activated again) is not taken for a change.
  void rememberFocus(AtspiAccessible* accessible);

 private:
  static void onEvent(AtspiEvent* event, void* self);
  void handle(const AtspiEvent& event);
  void deliver(const AtspiIdentity& source, Notification notification);

  GlibRunLoop& loop_;
  GObjectPtr<AtspiEventListener> listener_;
  std::vector<std::string> registeredTypes_;
  std::map<std::string, GObjectPtr<AtspiAccessible>> lastFocused_;
  std::vector<std::shared_ptr<AtspiObserverState>> observers_;
};

}  // namespace caretlink
