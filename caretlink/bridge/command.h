// Every request as a typed command: what the bridge reads out of a request object before
// anything is done with it. Parsing touches no program state; whether a command may run (the
// program is configured, say) is the dispatcher's business.
#pragma once

#include <optional>
#include <set>
#include <variant>

#include "caretlink/delivery/paste_manual.h"
#include "caretlink/delivery/paste_media.h"
#include "caretlink/delivery/paste_text.h"
#include "caretlink/platform/types.h"
#include "common/json.h"

namespace caretlink {

struct ConfigureCommand {
  std::optional<Pid> hostPid;  // absent when missing or not a valid process id
  enum class AllowedPids { kAbsent, kInvalid, kList } allowed = AllowedPids::kAbsent;
  std::set<Pid> allowedPids;  // with kList: the valid ids of the list
  bool allowClipboardFallback = true;
};
struct StatusCommand {};
struct PermissionCommand {};
struct ObserveCommand {};
struct ClearCommand {};
// No command, an unknown one, or a delivery whose fields have the wrong types.
struct InvalidCommand {};

using Command =
    std::variant<InvalidCommand, ConfigureCommand, StatusCommand, PermissionCommand, ObserveCommand,
                 ClearCommand, TextPasteRequest, MediaPasteRequest, ManualPasteRequest>;

Command parseCommand(const common::Json& request);

// The media description of a "paste-media" or "paste-manual" request ("kind", "data", "urls").
MediaDescription parseMediaDescription(const common::Json& request);

}  // namespace caretlink
