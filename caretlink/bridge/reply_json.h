// The protocol's reply objects for the typed answers: the error code names, and the status,
// observation and delivery replies, keyed exactly as the host reads them.
#pragma once

#include <string_view>

#include "caretlink/core/replies.h"
#include "common/json.h"

namespace caretlink {

// "INVALID_REQUEST", "TARGET_CHANGED", …
std::string_view codeName(ErrorCode code);

// {"trusted", "hasTarget", "appName", "clipboardRevision"} and "error" when there is one.
common::Json toJson(const StatusReport& status);
// The status plus "manualPastePid", "compatibleInputId", "focusedInput" and "selection" when
// present.
common::Json toJson(const Observation& observation);
// {"ok": false, "code": …}, or {"ok": true, "verified"/"delivered": true, "appName": …}.
common::Json toJson(const DeliveryResult& result);

}  // namespace caretlink
