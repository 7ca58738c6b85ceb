#include "caretlink/delivery/paste_text.h"

#include <memory>

#include "caretlink/core/replies.h"
#include "caretlink/delivery/system_paste.h"
#include "caretlink/delivery/text_verification.h"
#include "caretlink/delivery/user_characters.h"
#include "caretlink/tracking/inspection.h"
#include "caretlink/tracking/observe.h"
#include "common/utf16.h"

namespace caretlink {

namespace {

constexpr std::size_t kMaxFocusedInputIdCharacters = 200;

bool usableFocusedInputId(const std::string& id) {
  return !id.empty() && userCharacterCount(id) <= kMaxFocusedInputIdCharacters;
}

bool isDeliverableText(const State& state, const std::string& text) {
  const auto units = common::utf16Length(text);
  return units > 0 && static_cast<std::int64_t>(units) <= state.maxText;
}

// An element accepts the pasted text when it says it is editable, when its value may be set,
// or when it is a text area whose selected text may be set and that is not read-only.
bool acceptsText(Context& context, const Element& element) {
  if (boolAttr(context.platform.accessibility, element, Attribute::kEditable) == true)
    return true;
  if (isSettable(context.platform.accessibility, element, Attribute::kValue))
    return true;
  return isSettable(context.platform.accessibility, element, Attribute::kSelectedText) &&
         roleOf(context.platform.accessibility, element) == Role::kTextArea &&
         boolAttr(context.platform.accessibility, element, Attribute::kReadOnly) != true;
}

}  // namespace

DeliveryResult paste(Context& context, const TextPasteRequest& request) {
  const std::string& text = request.text;
  const std::optional<std::string>& token = request.token;
  const std::optional<std::string>& focusedInputId = request.focusedInputId;
  State& state = context.state;
  if (const auto refusal = deliveryRefusal(context)) {
    // Without trust, or with secure input on, the captured target is given up.
    if (*refusal != ErrorCode::kCancelled)
      state.target.reset();
    return fail(*refusal);
  }
  if (!isDeliverableText(state, text))
    return fail(ErrorCode::kInvalidText);
  if (focusedInputId) {
    if (token || !usableFocusedInputId(*focusedInputId))
      return fail(ErrorCode::kInvalidRequest);
    const Observation observed = observe(context);
    if (!matchesInput(context, *focusedInputId, observed))
      return fail(ErrorCode::kTargetChanged);
  }

  if (!state.target)
    return fail(ErrorCode::kNoTarget);
  const Target target = *state.target;
  if (token && *token != target.token)
    return fail(ErrorCode::kTargetChanged);
  if (!isFresh(target, context.now(), state.ttl)) {
    state.target.reset();
    return fail(ErrorCode::kTargetExpired);
  }
  if (!activateTarget(context, target)) {
    state.target.reset();
    return fail(ErrorCode::kTargetChanged);
  }
  // An unreadable selection does not stop the delivery; a different one does.
  const auto current = stringInRange(context.platform.accessibility, target.element, target.range);
  if (current && *current != target.text)
    return fail(ErrorCode::kTargetChanged);

  auto verification =
      std::make_shared<const TextVerification>(prepareTextVerification(context, target, text));
  if (!acceptsText(context, target.element))
    return fail(ErrorCode::kReadOnlyTarget);

  auto item = std::make_shared<NewPasteboardItem>();
  item->setString(text, context.platform.pasteboard.types().plainText);
  return systemPaste(
      context, target.pid, target.appName, {item},
      [&context, target] { return valid(context, target); },
      [&context, verification] { return textArrived(context, *verification); });
}

bool matchesInput(Context& context, const std::string& focusedInputId,
                  const Observation& observed) {
  if (!usableFocusedInputId(focusedInputId))
    return false;
  if (observed.focusedInput && observed.focusedInput->id == focusedInputId)
    return true;
  const State& state = context.state;
  const auto front = context.platform.workspace.frontmostApplication();
  return front && front->pid == state.hostPid && state.inputId == focusedInputId && state.target &&
         state.target->pid == state.inputPid && state.inputElement &&
         context.platform.accessibility.isEqual(state.inputElement, state.target->element);
}

}  // namespace caretlink
