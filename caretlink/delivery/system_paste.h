// The paste transaction every delivery ends in: borrow the clipboard for one paste
// keystroke posted to the target process, optionally confirm that the content landed, and
// give the user's clipboard back. Also the bounded wait and the activation of the target that
// the delivery commands share.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "caretlink/core/context.h"
#include "caretlink/core/replies.h"
#include "caretlink/core/target.h"
#include "caretlink/platform/pasteboard.h"

namespace caretlink {

// Every wait: verification, the settling wait without verification, activation.
constexpr double kWaitWindowSeconds = 1.5;
// The run loop is served for this long between two polls.
constexpr double kWaitSliceSeconds = 0.02;

using Check = std::function<bool()>;

// Pastes the items (never empty; the operation marker is added to each) into process `pid`.
// `validTarget` is the caller's re-check of the target, asked before writing and before the
// keystroke. `verify`, when not empty, is polled after the keystroke; without it the
// transaction settles for the whole window.
DeliveryResult systemPaste(Context& context, Pid pid, const std::string& appName,
                           const NewPasteboardItems& items, const Check& validTarget,
                           const Check& verify);

// The first checks of every delivery, in order: termination requested (kCancelled), not
// trusted (kPermissionDenied), secure input on (kSecureInput). Absent when the delivery may
// begin.
std::optional<ErrorCode> deliveryRefusal(Context& context);

// Polls the condition for up to the wait window, serving the run loop between polls. False
// when the window ends, or termination is requested, without the condition holding.
bool waitFor(Context& context, const Check& condition);

// Brings the target's application to the front (when the host is in front) and returns
// whether it is frontmost and the target still valid.
bool activateTarget(Context& context, const Target& target);

}  // namespace caretlink
