#include "caretlink/delivery/paste_manual.h"

#include <limits>
#include <memory>

#include "caretlink/core/replies.h"
#include "caretlink/delivery/paste_media.h"
#include "caretlink/delivery/system_paste.h"
#include "caretlink/tracking/inspection.h"
#include "common/utf16.h"

namespace caretlink {

namespace {

// The name shown for an application that reports none.
constexpr const char* kUnnamedApplication = "应用";

std::optional<std::int64_t> integerValue(const Json& value) {
  if (value.is_number_unsigned()) {
    const auto unsignedValue = value.get<std::uint64_t>();
    if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return std::nullopt;
    return static_cast<std::int64_t>(unsignedValue);
  }
  if (value.is_number_integer())
    return value.get<std::int64_t>();
  return std::nullopt;
}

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
  const auto current = focused(context, expected.pid);
  if (!allowsManualPaste(context, current))
    return false;
  if (expected.compatibleInputNamed && (!current || !isCompatibleTextInput(context, *current)))
    return false;
  if (expected.element)
    return current && context.platform.accessibility.isEqual(*current, *expected.element);
  return !current;
}

bool namesTrackedInput(Context& context, const Json& id, Pid pid,
                       const std::optional<Element>& element) {
  const State& state = context.state;
  return id.is_string() && element && pid == state.inputPid &&
         id.get_ref<const std::string&>() == state.inputId && state.inputElement &&
         context.platform.accessibility.isEqual(state.inputElement, *element) &&
         isCompatibleTextInput(context, *element);
}

std::optional<NewPasteboardItems> textItems(Context& context, const Json& request) {
  const auto text = request.find("text");
  if (text == request.end() || !text->is_string())
    return std::nullopt;
  const auto& value = text->get_ref<const std::string&>();
  const auto units = common::utf16Length(value);
  if (units == 0 || static_cast<std::int64_t>(units) > context.state.maxText)
    return std::nullopt;
  auto item = std::make_shared<NewPasteboardItem>();
  item->setString(value, context.platform.pasteboard.types().plainText);
  return NewPasteboardItems{item};
}

}  // namespace

Json pasteManual(Context& context, const Json& request) {
  const State& state = context.state;
  if (const auto refusal = deliveryRefusal(context))
    return fail(*refusal);
  const auto front = context.platform.workspace.frontmostApplication();
  if (!front)
    return fail(code::kTargetChanged);
  const auto expectedPid = request.find("expectedPid");
  if (expectedPid == request.end() || integerValue(*expectedPid) != std::int64_t{front->pid})
    return fail(code::kTargetChanged);
  if (front->pid == state.hostPid)
    return fail(code::kTargetChanged);
  if (state.allowedPids && !state.allowedPids->contains(front->pid))
    return fail(code::kTargetChanged);

  ManualTarget target{front->pid, focused(context, front->pid), false};
  if (!allowsManualPaste(context, target.element))
    return fail(code::kReadOnlyTarget);
  if (const auto id = request.find("compatibleInputId"); id != request.end()) {
    if (!namesTrackedInput(context, *id, target.pid, target.element))
      return fail(code::kTargetChanged);
    target.compatibleInputNamed = true;
  }

  const auto kind = request.find("kind");
  const bool isText = kind != request.end() && *kind == "text";
  const auto items = isText ? textItems(context, request) : mediaItems(context, request);
  if (!items)
    return fail(isText ? code::kInvalidText : code::kInvalidMedia);

  const std::string appName = front->localizedName.value_or(kUnnamedApplication);
  return systemPaste(
      context, target.pid, appName, *items,
      [&context, target] { return stillManualTarget(context, target); }, nullptr);
}

}  // namespace caretlink
