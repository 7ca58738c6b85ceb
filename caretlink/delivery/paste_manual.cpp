#include "caretlink/delivery/paste_manual.h"

#include <memory>

#include "caretlink/core/replies.h"
#include "caretlink/delivery/paste_media.h"
#include "caretlink/delivery/system_paste.h"
#include "caretlink/tracking/inspection.h"
#include "common/utf16.h"

namespace caretlink {

namespace {

// What the host named when it asked for the delivery, fixed when the request is handled.
struct ManualTarget {
  Pid pid = 0;
  std::optional<Element> element;  // the focused element then; absent when nothing had focus
  bool compatibleInputNamed = false;
};

// Between the request and the keystroke the focus must stay exactly where it was.
bool stillManualTarget(Context& context, const ManualTarget& expected) {
  if (!context.platform.accessibility.isProcessTrusted())
    return false;
  const auto front = context.platform.workspace.frontmostApplication();
  if (!front || front->pid != expected.pid)
    return false;
  const auto current =
      focused(context.platform.accessibility, context.platform.workspace, expected.pid);
  if (!allowsManualPaste(context.platform.accessibility, current))
    return false;
  if (expected.compatibleInputNamed &&
      (!current || !isCompatibleTextInput(context.platform.accessibility, *current)))
    return false;
  if (expected.element)
    return current && context.platform.accessibility.isEqual(*current, *expected.element);
  return !current;
}

bool namesTrackedInput(Context& context, const std::optional<std::string>& id, Pid pid,
                       const std::optional<Element>& element) {
  const State& state = context.state;
  return id && element && pid == state.inputPid && *id == state.inputId && state.inputElement &&
         context.platform.accessibility.isEqual(state.inputElement, *element) &&
         isCompatibleTextInput(context.platform.accessibility, *element);
}

std::optional<NewPasteboardItems> textItems(Context& context, const ManualText& text) {
  if (!text.text)
    return std::nullopt;
  const std::string& value = *text.text;
  const auto units = common::utf16Length(value);
  if (units == 0 || static_cast<std::int64_t>(units) > context.state.maxText)
    return std::nullopt;
  auto item = std::make_shared<NewPasteboardItem>();
  item->setString(value, context.platform.pasteboard.types().plainText);
  return NewPasteboardItems{item};
}

}  // namespace

DeliveryResult pasteManual(Context& context, const ManualPasteRequest& request) {
  const State& state = context.state;
  if (const auto refusal = deliveryRefusal(context))
    return fail(*refusal);
  const auto front = context.platform.workspace.frontmostApplication();
  if (!front)
    return fail(ErrorCode::kTargetChanged);
  if (request.expectedPid != std::int64_t{front->pid})
    return fail(ErrorCode::kTargetChanged);
  if (front->pid == state.hostPid)
    return fail(ErrorCode::kTargetChanged);
  if (state.allowedPids && !state.allowedPids->contains(front->pid))
    return fail(ErrorCode::kTargetChanged);

  ManualTarget target{
      front->pid, focused(context.platform.accessibility, context.platform.workspace, front->pid),
      false};
  if (!allowsManualPaste(context.platform.accessibility, target.element))
    return fail(ErrorCode::kReadOnlyTarget);
  if (request.namesCompatibleInput) {
    if (!namesTrackedInput(context, request.compatibleInputId, target.pid, target.element))
      return fail(ErrorCode::kTargetChanged);
    target.compatibleInputNamed = true;
  }

  const auto* text = std::get_if<ManualText>(&request.content);
  const bool isText = text != nullptr;
  const auto items = isText ? textItems(context, *text)
                            : mediaItems(context, std::get<MediaDescription>(request.content));
  if (!items)
    return fail(isText ? ErrorCode::kInvalidText : ErrorCode::kInvalidMedia);

  const std::string appName = front->localizedName.value_or(kUnnamedApplication);
  return systemPaste(
      context, target.pid, appName, *items,
      [&context, target] { return stillManualTarget(context, target); }, nullptr);
}

}  // namespace caretlink
