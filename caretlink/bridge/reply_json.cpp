#include "caretlink/bridge/reply_json.h"

namespace caretlink {

using common::Json;

std::string_view codeName(ErrorCode code) {
  switch (code) {
    case ErrorCode::kInvalidRequest:
      return "INVALID_REQUEST";
    case ErrorCode::kPermissionDenied:
      return "PERMISSION_DENIED";
    case ErrorCode::kSecureInput:
      return "SECURE_INPUT";
    case ErrorCode::kUnsupportedTarget:
      return "UNSUPPORTED_TARGET";
    case ErrorCode::kTargetExpired:
      return "TARGET_EXPIRED";
    case ErrorCode::kNoTarget:
      return "NO_TARGET";
    case ErrorCode::kTargetChanged:
      return "TARGET_CHANGED";
    case ErrorCode::kInvalidText:
      return "INVALID_TEXT";
    case ErrorCode::kInvalidMedia:
      return "INVALID_MEDIA";
    case ErrorCode::kReadOnlyTarget:
      return "READ_ONLY_TARGET";
    case ErrorCode::kCancelled:
      return "CANCELLED";
    case ErrorCode::kClipboardFallbackDisabled:
      return "CLIPBOARD_FALLBACK_DISABLED";
    case ErrorCode::kClipboardFailed:
      return "CLIPBOARD_FAILED";
    case ErrorCode::kClipboardChanged:
      return "CLIPBOARD_CHANGED";
    case ErrorCode::kWriteFailed:
      return "WRITE_FAILED";
    case ErrorCode::kVerifyFailed:
      return "VERIFY_FAILED";
    case ErrorCode::kClipboardRestoreFailed:
      return "CLIPBOARD_RESTORE_FAILED";
  }
  return "INVALID_REQUEST";
}

Json toJson(const StatusReport& status) {
  Json reply = Json::object();
  reply["trusted"] = status.trusted;
  reply["hasTarget"] = status.hasTarget;
  reply["appName"] = status.appName ? Json(*status.appName) : Json(nullptr);
  reply["clipboardRevision"] = status.clipboardRevision;
  if (status.error)
    reply["error"] = codeName(*status.error);
  return reply;
}

Json toJson(const Observation& observation) {
  Json reply = toJson(observation.status);
  if (observation.manualPastePid)
    reply["manualPastePid"] = *observation.manualPastePid;
  if (observation.compatibleInputId)
    reply["compatibleInputId"] = *observation.compatibleInputId;
  if (const auto& input = observation.focusedInput)
    reply["focusedInput"] =
        Json{{"id", input->id}, {"pid", input->pid}, {"appName", input->appName}};
  if (const auto& selection = observation.selection) {
    reply["selection"] = Json{{"token", selection->token},
                              {"text", selection->text},
                              {"pid", selection->pid},
                              {"appName", selection->appName},
                              {"observedAt", selection->observedAtMs}};
  }
  return reply;
}

Json toJson(const DeliveryResult& result) {
  if (result.error)
    return Json{{"ok", false}, {"code", codeName(*result.error)}};
  return Json{{"ok", true},
              {result.verified ? "verified" : "delivered", true},
              {"appName", result.appName}};
}

}  // namespace caretlink
