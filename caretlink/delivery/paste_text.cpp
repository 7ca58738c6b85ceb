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
  if (boolAttr(context, element, Attribute::kEditable) == true)
    return true;
  if (isSettable(context, element, Attribute::kValue))
    return true;
  return isSettable(context, element, Attribute::kSelectedText) &&
         roleOf(context, element) == Role::kTextArea &&
         boolAttr(context, element, Attribute::kReadOnly) != true;
}

}  // namespace

Json paste(Context& context, const std::string& text, const std::optional<std::string>& token,
           const std::optional<std::string>& focusedInputId) {
  State& state = context.state;
  if (const auto refusal = deliveryRefusal(context)) {
    // Without trust, or with secure input on, the captured target is given up.
    if (*refusal != code::kCancelled)
      state.target.reset();
    return fail(*refusal);
  }
  if (!isDeliverableText(state, text))
    return fail(code::kInvalidText);
  if (focusedInputId) {
    if (token || !usableFocusedInputId(*focusedInputId))
      return fail(code::kInvalidRequest);
    const Json observed = observe(context);
    if (!matchesInput(context, *focusedInputId, observed))
      return fail(code::kTargetChanged);
  }

  if (!state.target)
    return fail(code::kNoTarget);
  const Target target = *state.target;
  if (token && *token != target.token)
    return fail(code::kTargetChanged);
  if (!isFresh(target, context.now(), state.ttl)) {
    state.target.reset();
    return fail(code::kTargetExpired);
  }
  if (!activateTarget(context, target)) {
    state.target.reset();
    return fail(code::kTargetChanged);
  }
  // An unreadable selection does not stop the delivery; a different one does.
  const auto current = stringInRange(context, target.element, target.range);
  if (current && *current != target.text)
    return fail(code::kTargetChanged);

  auto verification =
      std::make_shared<const TextVerification>(prepareTextVerification(context, target, text));
  if (!acceptsText(context, target.element))
    return fail(code::kReadOnlyTarget);

  auto item = std::make_shared<NewPasteboardItem>();
  item->setString(text, context.platform.pasteboard.types().plainText);
  return systemPaste(
      context, target.pid, target.appName, {item},
      [&context, target] { return valid(context, target); },
      [&context, verification] { return textArrived(context, *verification); });
}

bool matchesInput(Context& context, const std::string& focusedInputId, const Json& observeReply) {
  if (!usableFocusedInputId(focusedInputId))
    return false;
  const auto reported = observeReply.find("focusedInput");
  if (reported != observeReply.end() && reported->is_object()) {
    const auto id = reported->find("id");
    if (id != reported->end() && id->is_string() && id->get<std::string>() == focusedInputId)
      return true;
  }
  const State& state = context.state;
  const auto front = context.platform.workspace.frontmostApplication();
  return front && front->pid == state.hostPid && state.inputId == focusedInputId && state.target &&
         state.target->pid == state.inputPid && state.inputElement &&
         context.platform.accessibility.isEqual(state.inputElement, state.target->element);
}

}  // namespace caretlink
