#include "caretlink/delivery/system_paste.h"

#include "caretlink/core/replies.h"
#include "caretlink/delivery/clipboard_snapshot.h"
#include "caretlink/tracking/observe.h"
#include "common/uuid.h"

namespace caretlink {

namespace {

void reached(Context& context, PasteStep step) {
  if (context.state.onPasteStep)
    context.state.onPasteStep(step);
}

bool isFrontmost(Context& context, Pid pid) {
  const auto front = context.platform.workspace.frontmostApplication();
  return front && front->pid == pid;
}

// The checks right before the clipboard is touched.
bool stillBeforeWriting(Context& context, Pasteboard& pasteboard, std::int64_t startRevision,
                        Pid pid, const Check& validTarget) {
  return pasteboard.changeCount() == startRevision && validTarget() &&
         !context.platform.keyboard.isSecureEventInputEnabled() && isFrontmost(context, pid) &&
         !context.terminating();
}

// The checks right before the keystroke: the items must be on the clipboard exactly as this
// transaction wrote them, marker included.
bool stillBeforeKeystroke(Context& context, Pasteboard& pasteboard, std::int64_t writeRevision,
                          const PasteboardSnapshot& written, Pid pid, const Check& validTarget) {
  return validTarget() && !context.platform.keyboard.isSecureEventInputEnabled() &&
         matchesClipboard(pasteboard, written, writeRevision) && isFrontmost(context, pid) &&
         !context.terminating();
}

}  // namespace

DeliveryResult systemPaste(Context& context, Pid pid, const std::string& appName,
                           const NewPasteboardItems& items, const Check& validTarget,
                           const Check& verify) {
  if (!context.state.allowClipboardFallback)
    return fail(ErrorCode::kClipboardFallbackDisabled);

  Pasteboard& pasteboard = context.platform.pasteboard;
  const std::int64_t startRevision = pasteboard.changeCount();
  const auto saved =
      snapshotItems(pasteboard.pasteboardItems().value_or(PasteboardItems{}), kSnapshotByteLimit)
          .snapshot;
  if (!saved)
    return fail(ErrorCode::kClipboardFailed);
  if (!stillBeforeWriting(context, pasteboard, startRevision, pid, validTarget))
    return fail(ErrorCode::kTargetChanged);

  const std::string operationId = common::makeUuid();
  PasteboardSnapshot written;
  for (const auto& item : items) {
    item->setString(operationId, std::string(kOperationMarkerType));
    auto copy = snapshotItems(PasteboardItems{item}).snapshot;
    if (!copy)
      return fail(ErrorCode::kInvalidMedia);
    written.push_back(std::move(copy->front()));
  }
  reached(context, PasteStep::kBeforeClear);
  if (pasteboard.changeCount() != startRevision)
    return fail(ErrorCode::kClipboardChanged);

  const std::int64_t writeRevision = pasteboard.clearContents();
  reached(context, PasteStep::kAfterClear);
  // Another program wrote right after the clear: its content stays and nothing is restored.
  if (pasteboard.changeCount() != writeRevision)
    return fail(ErrorCode::kClipboardChanged);
  reached(context, PasteStep::kBeforeMarkerWrite);

  DeliveryResult reply;
  bool requireWritten = true;
  const bool wrote = pasteboard.writeObjects(items);
  if (wrote)
    reached(context, PasteStep::kAfterMarkerWrite);
  if (!wrote) {
    reply = fail(ErrorCode::kClipboardFailed);
    requireWritten = false;
  } else if (!stillBeforeKeystroke(context, pasteboard, writeRevision, written, pid, validTarget)) {
    reply = fail(ErrorCode::kTargetChanged);
  } else if (!context.platform.keyboard.postPaste(pid)) {
    reply = fail(ErrorCode::kWriteFailed);
  } else {
    if (verify) {
      reply = waitFor(context, verify) ? delivered(appName, true) : fail(ErrorCode::kVerifyFailed);
    } else {
      waitFor(context, [] { return false; });
      reply = delivered(appName, false);
    }
    // Once a keystroke was sent the captured target is used up, whatever the outcome.
    context.state.target.reset();
  }

  if (!restoreClipboard(pasteboard, *saved, writeRevision, written, requireWritten))
    return fail(ErrorCode::kClipboardRestoreFailed);
  return reply;
}

std::optional<ErrorCode> deliveryRefusal(Context& context) {
  if (context.terminating())
    return ErrorCode::kCancelled;
  if (!context.platform.accessibility.isProcessTrusted())
    return ErrorCode::kPermissionDenied;
  if (context.platform.keyboard.isSecureEventInputEnabled())
    return ErrorCode::kSecureInput;
  return std::nullopt;
}

bool waitFor(Context& context, const Check& condition) {
  RunLoop& loop = context.platform.runLoop;
  const double deadline = loop.uptime() + kWaitWindowSeconds;
  if (context.terminating())
    return false;
  while (loop.uptime() < deadline) {
    if (condition())
      return true;
    loop.runUntil(loop.uptime() + kWaitSliceSeconds);
    if (context.terminating())
      return false;
  }
  return false;
}

bool activateTarget(Context& context, const Target& target) {
  Workspace& workspace = context.platform.workspace;
  const auto front = workspace.frontmostApplication();
  if (!front)
    return false;
  // Activation is attempted only while the host or the target itself is in front.
  if (front->pid != context.state.hostPid && front->pid != target.pid)
    return false;
  if (!valid(context, target))
    return false;
  const auto application = workspace.runningApplication(target.pid);
  if (!application || application->terminated)
    return false;
  if (front->pid != target.pid) {
    workspace.activate(target.pid);
  }
  if (!waitFor(context, [&] { return isFrontmost(context, target.pid); }))
    return false;
  if (context.platform.keyboard.isSecureEventInputEnabled())
    return false;
  return valid(context, target);
}

}  // namespace caretlink
