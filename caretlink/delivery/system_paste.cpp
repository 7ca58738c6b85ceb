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

// The checks right before the clipboard is touched: the first that fails, or nullptr.
const char* changeBeforeWriting(Context& context, Pasteboard& pasteboard,
                                std::int64_t startRevision, Pid pid, const Check& validTarget) {
  if (pasteboard.changeCount() != startRevision)
    return "the clipboard changed while it was saved";
  if (!validTarget())
    return "the target is no longer focused with the same selection";
  if (context.platform.keyboard.isSecureEventInputEnabled())
    return "another program holds the keyboard (secure input)";
  if (!isFrontmost(context, pid))
    return "the target application is no longer in front";
  if (context.terminating())
    return "the process is ending";
  return nullptr;
}

// The checks right before the keystroke: the items must be on the clipboard exactly as this
// transaction wrote them, marker included. The first that fails, or nullptr.
const char* changeBeforeKeystroke(Context& context, Pasteboard& pasteboard,
                                  std::int64_t writeRevision, const PasteboardSnapshot& written,
                                  Pid pid, const Check& validTarget) {
  if (!validTarget())
    return "the target is no longer focused with the same selection";
  if (context.platform.keyboard.isSecureEventInputEnabled())
    return "another program holds the keyboard (secure input)";
  if (!matchesClipboard(pasteboard, written, writeRevision))
    return "the clipboard no longer holds what was written";
  if (!isFrontmost(context, pid))
    return "the target application is no longer in front";
  if (context.terminating())
    return "the process is ending";
  return nullptr;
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
  if (!saved) {
    context.state.log.note("paste: the clipboard could not be saved (unreadable or too large)");
    return fail(ErrorCode::kClipboardFailed);
  }
  context.state.log.note("paste: saved the clipboard, ", saved->size(), " item(s)");
  if (const char* change =
          changeBeforeWriting(context, pasteboard, startRevision, pid, validTarget)) {
    context.state.log.note("paste: stopped before writing the clipboard, ", change);
    return fail(ErrorCode::kTargetChanged);
  }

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
  const char* change = nullptr;
  const bool wrote = pasteboard.writeObjects(items);
  if (wrote)
    reached(context, PasteStep::kAfterMarkerWrite);
  if (!wrote) {
    context.state.log.note("paste: the clipboard refused the items");
    reply = fail(ErrorCode::kClipboardFailed);
    requireWritten = false;
  } else if ((change = changeBeforeKeystroke(context, pasteboard, writeRevision, written, pid,
                                             validTarget))) {
    context.state.log.note("paste: stopped before the keystroke, ", change);
    reply = fail(ErrorCode::kTargetChanged);
  } else if (!context.platform.keyboard.postPaste(pid)) {
    context.state.log.note("paste: the keystroke could not be sent");
    reply = fail(ErrorCode::kWriteFailed);
  } else {
    if (verify) {
      const bool arrived = waitFor(context, verify);
      if (!arrived)
        context.state.log.note("paste: the text was not read back where it was pasted within ",
                               kWaitWindowSeconds, " s");
      reply = arrived ? delivered(appName, true) : fail(ErrorCode::kVerifyFailed);
    } else {
      waitFor(context, [] { return false; });
      reply = delivered(appName, false);
    }
    // Once a keystroke was sent the captured target is used up, whatever the outcome.
    context.state.target.reset();
  }

  if (!restoreClipboard(pasteboard, *saved, writeRevision, written, requireWritten)) {
    context.state.log.note("paste: the saved clipboard could not be put back");
    return fail(ErrorCode::kClipboardRestoreFailed);
  }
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
  if (!front) {
    context.state.log.note("paste: no frontmost application");
    return false;
  }
  // Activation is attempted only while the host or the target itself is in front.
  if (front->pid != context.state.hostPid && front->pid != target.pid) {
    context.state.log.note("paste: pid ", front->pid,
                           " is in front, neither the host nor the target");
    return false;
  }
  if (!valid(context, target)) {
    context.state.log.note("paste: the target is no longer focused with the same selection");
    return false;
  }
  const auto application = workspace.runningApplication(target.pid);
  if (!application || application->terminated) {
    context.state.log.note("paste: the target application has ended");
    return false;
  }
  if (front->pid != target.pid) {
    workspace.activate(target.pid);
  }
  if (!waitFor(context, [&] { return isFrontmost(context, target.pid); })) {
    context.state.log.note("paste: the target application did not come to the front");
    return false;
  }
  if (context.platform.keyboard.isSecureEventInputEnabled()) {
    context.state.log.note("paste: another program holds the keyboard (secure input)");
    return false;
  }
  if (!valid(context, target)) {
    context.state.log.note("paste: the target changed while it came to the front");
    return false;
  }
  return true;
}

}  // namespace caretlink
