// The reply objects of the protocol and the complete set of error codes.
#pragma once

#include <optional>
#include <string>

#include "caretlink/core/context.h"
#include "common/json.h"

namespace caretlink {

using common::Json;

namespace code {
inline constexpr const char* kInvalidRequest = "INVALID_REQUEST";
inline constexpr const char* kPermissionDenied = "PERMISSION_DENIED";
inline constexpr const char* kSecureInput = "SECURE_INPUT";
inline constexpr const char* kUnsupportedTarget = "UNSUPPORTED_TARGET";
inline constexpr const char* kTargetExpired = "TARGET_EXPIRED";
inline constexpr const char* kNoTarget = "NO_TARGET";
inline constexpr const char* kTargetChanged = "TARGET_CHANGED";
inline constexpr const char* kInvalidText = "INVALID_TEXT";
inline constexpr const char* kInvalidMedia = "INVALID_MEDIA";
inline constexpr const char* kReadOnlyTarget = "READ_ONLY_TARGET";
inline constexpr const char* kCancelled = "CANCELLED";
inline constexpr const char* kClipboardFallbackDisabled = "CLIPBOARD_FALLBACK_DISABLED";
inline constexpr const char* kClipboardFailed = "CLIPBOARD_FAILED";
inline constexpr const char* kClipboardChanged = "CLIPBOARD_CHANGED";
inline constexpr const char* kWriteFailed = "WRITE_FAILED";
inline constexpr const char* kVerifyFailed = "VERIFY_FAILED";
inline constexpr const char* kClipboardRestoreFailed = "CLIPBOARD_RESTORE_FAILED";
}  // namespace code

// The status reply: trust, target freshness and name, clipboard revision, and "error" when
// a code is given.
Json status(Context& context, std::optional<std::string> error = std::nullopt);

// {"ok": false, "code": code}
Json fail(const std::string& code);

// {"ok": true, "verified": true, "appName": …} or the same with "delivered".
Json delivered(const std::string& appName, bool verified);

}  // namespace caretlink
