#include "caretlink/delivery/paste_media.h"

#include "caretlink/core/replies.h"
#include "caretlink/delivery/paste_text.h"
#include "caretlink/delivery/system_paste.h"
#include "caretlink/tracking/inspection.h"
#include "caretlink/tracking/observe.h"

namespace caretlink {

DeliveryResult pasteMedia(Context& context, const MediaPasteRequest& request) {
  State& state = context.state;
  if (const auto refusal = deliveryRefusal(context))
    return fail(*refusal);
  if (request.focusedInputId) {
    // No length check of its own: an unusable id simply names no input.
    const Observation observed = observe(context);
    if (!matchesInput(context, *request.focusedInputId, observed))
      return fail(ErrorCode::kTargetChanged);
  }

  if (!state.target)
    return fail(ErrorCode::kNoTarget);
  const Target target = *state.target;
  if (!activateTarget(context, target)) {
    state.target.reset();
    return fail(ErrorCode::kTargetChanged);
  }
  if (boolAttr(context.platform.accessibility, target.element, Attribute::kEditable) != true &&
      !isSettable(context.platform.accessibility, target.element, Attribute::kValue)) {
    return fail(ErrorCode::kReadOnlyTarget);
  }
  const auto items = mediaItems(context, request.media);
  if (!items)
    return fail(ErrorCode::kInvalidMedia);
  return systemPaste(
      context, target.pid, target.appName, *items,
      [&context, target] { return valid(context, target); }, nullptr);
}

}  // namespace caretlink
