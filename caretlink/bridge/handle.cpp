#include "caretlink/bridge/handle.h"

#include <cstdint>
#include <limits>
#include <set>

#include "caretlink/core/replies.h"
#include "caretlink/delivery/paste_manual.h"
#include "caretlink/delivery/paste_media.h"
#include "caretlink/delivery/paste_text.h"
#include "caretlink/tracking/observe.h"

namespace caretlink {
namespace {

constexpr std::int64_t kMaxPid = std::numeric_limits<std::int32_t>::max();

// A JSON integer (not a boolean, not a fraction) in 1...2147483647.
std::optional<Pid> positivePid(const Json& value) {
  if (!value.is_number_integer())
    return std::nullopt;
  if (value.is_number_unsigned()) {
    const auto v = value.get<std::uint64_t>();
    if (v == 0 || v > static_cast<std::uint64_t>(kMaxPid))
      return std::nullopt;
    return static_cast<Pid>(v);
  }
  const auto v = value.get<std::int64_t>();
  if (v < 1 || v > kMaxPid)
    return std::nullopt;
  return static_cast<Pid>(v);
}

const Json* member(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

Json configure(Context& context, const Json& request) {
  State& state = context.state;
  const Json* hostPidValue = member(request, "hostPid");
  const auto hostPid = hostPidValue ? positivePid(*hostPidValue) : std::nullopt;
  if (!hostPid)
    return fail(code::kInvalidRequest);
  state.hostPid = *hostPid;

  if (const Json* allowed = member(request, "allowedPids")) {
    bool usable = allowed->is_array();
    std::set<Pid> kept;
    if (usable) {
      for (const Json& element : *allowed) {
        if (!element.is_number_integer()) {
          usable = false;
          break;
        }
        if (const auto pid = positivePid(element))
          kept.insert(*pid);
      }
    }
    if (!usable) {
      state.allowedPids = std::set<Pid>{};
      state.target.reset();
      state.configured = false;
      return fail(code::kInvalidRequest);
    }
    state.allowedPids = std::move(kept);
  } else {
    state.allowedPids.reset();
  }

  const Json* fallback = member(request, "allowClipboardFallback");
  state.allowClipboardFallback = fallback && fallback->is_boolean() ? fallback->get<bool>() : true;
  state.configured = true;
  state.target.reset();
  return status(context);
}

}  // namespace

Json handle(Context& context, const Json& request) {
  const Json* command = member(request, "command");
  if (!command || !command->is_string())
    return fail(code::kInvalidRequest);
  const auto& name = command->get_ref<const std::string&>();
  State& state = context.state;

  if (name == "configure")
    return configure(context, request);
  if (name == "status")
    return status(context);
  if (name == "permission") {
    context.platform.accessibility.promptForTrust();
    return status(context);
  }
  if (name == "observe")
    return observe(context);
  if (name == "clear") {
    state.target.reset();
    return status(context);
  }
  if (name == "paste-manual") {
    return state.configured ? pasteManual(context, request) : fail(code::kInvalidRequest);
  }

  const Json* focusedInputId = member(request, "focusedInputId");
  const bool focusedInputIdUsable = !focusedInputId || focusedInputId->is_string();
  if (name == "paste-media") {
    return state.configured && focusedInputIdUsable ? pasteMedia(context, request)
                                                    : fail(code::kInvalidRequest);
  }
  if (name == "paste") {
    const Json* text = member(request, "text");
    if (!state.configured || !text || !text->is_string() || !focusedInputIdUsable) {
      return fail(code::kInvalidRequest);
    }
    const Json* token = member(request, "token");
    return paste(
        context, text->get_ref<const std::string&>(),
        token && token->is_string() ? std::optional(token->get<std::string>()) : std::nullopt,
        focusedInputId ? std::optional(focusedInputId->get<std::string>()) : std::nullopt);
  }
  return fail(code::kInvalidRequest);
}

}  // namespace caretlink
