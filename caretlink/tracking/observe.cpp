#include "caretlink/tracking/observe.h"

#include "caretlink/core/replies.h"
#include "caretlink/tracking/focus_watch.h"
#include "caretlink/tracking/inspection.h"
#include "common/uuid.h"

namespace caretlink {
namespace {

Observation statusOnly(StatusReport status) {
  Observation observation;
  observation.status = std::move(status);
  return observation;
}

bool allowed(const State& state, Pid pid) {
  return !state.allowedPids || state.allowedPids->count(pid) > 0;
}

// Editable for the focused-input report: the editable state decides when readable, else
// whether the value can be set.
bool editableForReport(Context& context, const Element& element) {
  if (const auto editable = boolAttr(context.platform.accessibility, element, Attribute::kEditable))
    return *editable;
  return isSettable(context.platform.accessibility, element, Attribute::kValue);
}

void addReports(Context& context, Observation& reply, Pid pid) {
  const auto& target = context.state.target;
  if (!target)
    return;
  const bool fresh = isFresh(*target, context.now(), context.state.ttl);
  if (target->pid == pid && target->range.length == 0 && fresh &&
      isSafe(context.platform.accessibility, target->element)) {
    if (editableForReport(context, target->element)) {
      reply.focusedInput =
          FocusedInputReport{identifyInput(context, target->element, pid), pid, target->appName};
    } else if (isCompatibleTextInput(context.platform.accessibility, target->element)) {
      reply.compatibleInputId = identifyInput(context, target->element, pid);
    }
  }
  // The report may have identified inputs but never changes the target itself.
  const auto& current = context.state.target;
  if (current && !current->text.empty() && isFresh(*current, context.now(), context.state.ttl)) {
    reply.selection = SelectionReport{current->token, current->text, current->pid, current->appName,
                                      current->created * 1000.0};
  }
}

}  // namespace

Observation observe(Context& context) {
  State& state = context.state;
  Platform& platform = context.platform;

  if (!state.configured || !platform.accessibility.isProcessTrusted()) {
    state.target.reset();
    return statusOnly(status(context, ErrorCode::kPermissionDenied));
  }
  if (platform.keyboard.isSecureEventInputEnabled()) {
    state.target.reset();
    return statusOnly(status(context, ErrorCode::kSecureInput));
  }
  const auto frontmost = platform.workspace.frontmostApplication();
  if (!frontmost) {
    state.target.reset();
    return statusOnly(status(context));
  }
  const Pid pid = frontmost->pid;

  Observation reply;
  if (pid == state.hostPid) {
    if (state.target && !valid(context, *state.target))
      state.target.reset();
    reply.status = status(context);
  } else {
    if (!allowed(state, pid)) {
      state.target.reset();
      return statusOnly(status(context));
    }
    const auto element = focused(context.platform.accessibility, context.platform.workspace, pid);
    const bool manualPaste = allowsManualPaste(context.platform.accessibility, element);

    std::optional<TextRange> selection;
    std::optional<std::string> text;
    if (element && isSafe(context.platform.accessibility, *element)) {
      selection = range(context, *element);
      if (selection)
        text = selected(context, *element, *selection);
    }
    if (!text) {
      state.target.reset();
      reply.status = status(context, ErrorCode::kUnsupportedTarget);
      if (manualPaste)
        reply.manualPastePid = pid;
      if (element && isCompatibleTextInput(context.platform.accessibility, *element))
        reply.compatibleInputId = identifyInput(context, *element, pid);
      return reply;
    }

    const auto& target = state.target;
    const bool same = target && target->pid == pid &&
                      platform.accessibility.isEqual(target->element, *element) &&
                      sameRange(target->range, *selection) && target->text == *text;
    if (same && !isFresh(*target, context.now(), state.ttl)) {
      // The stored target stays as it is, so the same unchanged selection keeps expiring.
      reply.status = status(context, ErrorCode::kTargetExpired);
      if (manualPaste)
        reply.manualPastePid = pid;
      return reply;
    }
    if (!same) {
      state.target =
          Target{*element,     pid,   frontmost->localizedName.value_or(kUnnamedApplication),
                 *selection,   *text, common::makeUuid(),
                 context.now()};
      watch(context, *state.target);
    }
    reply.status = status(context);
    if (manualPaste)
      reply.manualPastePid = pid;
  }
  addReports(context, reply, pid);
  return reply;
}

bool valid(Context& context, const Target& target) {
  const State& state = context.state;
  if (!state.target || state.target->token != target.token)
    return false;
  if (!isFresh(target, context.now(), state.ttl))
    return false;
  if (!allowed(state, target.pid))
    return false;
  const auto element =
      focused(context.platform.accessibility, context.platform.workspace, target.pid);
  if (!element || !context.platform.accessibility.isEqual(*element, target.element))
    return false;
  if (!isSafe(context.platform.accessibility, *element))
    return false;
  const auto selection = range(context, *element);
  if (!selection || !sameRange(*selection, target.range))
    return false;
  const auto text = selected(context, *element, *selection);
  return text && *text == target.text;
}

}  // namespace caretlink
