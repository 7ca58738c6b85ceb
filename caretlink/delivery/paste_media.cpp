#include "caretlink/delivery/paste_media.h"

#include "caretlink/core/replies.h"
#include "caretlink/delivery/paste_text.h"
#include "caretlink/delivery/system_paste.h"
#include "caretlink/tracking/inspection.h"
#include "caretlink/tracking/observe.h"

namespace caretlink {

Json pasteMedia(Context& context, const Json& request) {
  State& state = context.state;
  if (const auto refusal = deliveryRefusal(context))
    return fail(*refusal);
  if (const auto id = request.find("focusedInputId"); id != request.end() && id->is_string()) {
    // No length check of its own: an unusable id simply names no input.
    const Json observed = observe(context);
    if (!matchesInput(context, id->get<std::string>(), observed))
      return fail(code::kTargetChanged);
  }

  if (!state.target)
    return fail(code::kNoTarget);
  const Target target = *state.target;
  if (!activateTarget(context, target)) {
    state.target.reset();
    return fail(code::kTargetChanged);
  }
  if (boolAttr(context, target.element, Attribute::kEditable) != true &&
      !isSettable(context, target.element, Attribute::kValue)) {
    return fail(code::kReadOnlyTarget);
  }
  const auto items = mediaItems(context, request);
  if (!items)
    return fail(code::kInvalidMedia);
  return systemPaste(
      context, target.pid, target.appName, *items,
      [&context, target] { return valid(context, target); }, nullptr);
}

}  // namespace caretlink
