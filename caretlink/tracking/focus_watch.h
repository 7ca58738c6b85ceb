// Forgetting what has gone stale: an accessibility observer on the target's application and
// element, and the application-activation handler registered at start-up.
#pragma once

#include <optional>

#include "caretlink/core/context.h"

namespace caretlink {

// Replaces the observer with one for the target's application and element.
void watch(Context& context, const Target& target);
// Detaches the current observer, if any, and forgets it.
void clearObserver(Context& context);
// The observer's callback.
void onAccessibilityNotification(Context& context, Notification notification);
// The activation handler: the activated application's process id, when the notification
// named one.
void onAppActivated(Context& context, std::optional<Pid> activated);

}  // namespace caretlink
