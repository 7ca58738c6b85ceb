#include "caretlink/bridge/command.h"

#include <cstdint>
#include <limits>

namespace caretlink {
namespace {

using common::Json;

constexpr std::int64_t kMaxPid = std::numeric_limits<std::int32_t>::max();

const Json* member(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

std::optional<std::string> stringMember(const Json& object, const char* key) {
  const Json* value = member(object, key);
  if (value == nullptr || !value->is_string())
    return std::nullopt;
  return value->get<std::string>();
}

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

// A JSON integer that fits a signed 64-bit integer.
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

ConfigureCommand parseConfigure(const Json& request) {
  ConfigureCommand command;
  if (const Json* hostPid = member(request, "hostPid"))
    command.hostPid = positivePid(*hostPid);
  if (const Json* allowed = member(request, "allowedPids")) {
    command.allowed = ConfigureCommand::AllowedPids::kList;
    if (!allowed->is_array()) {
      command.allowed = ConfigureCommand::AllowedPids::kInvalid;
    } else {
      // Ids out of range are left out; an element that is not an integer spoils the list.
      for (const Json& element : *allowed) {
        if (!element.is_number_integer()) {
          command.allowed = ConfigureCommand::AllowedPids::kInvalid;
          command.allowedPids.clear();
          break;
        }
        if (const auto pid = positivePid(element))
          command.allowedPids.insert(*pid);
      }
    }
  }
  const Json* fallback = member(request, "allowClipboardFallback");
  command.allowClipboardFallback =
      fallback && fallback->is_boolean() ? fallback->get<bool>() : true;
  return command;
}

}  // namespace

MediaDescription parseMediaDescription(const Json& request) {
  const auto kind = stringMember(request, "kind");
  if (kind == "image") {
    if (auto data = stringMember(request, "data"))
      return ImageMedia{std::move(*data)};
    return std::monostate{};
  }
  if (kind == "files") {
    const Json* urls = member(request, "urls");
    if (urls == nullptr || !urls->is_array())
      return std::monostate{};
    FileMedia files;
    for (const Json& url : *urls) {
      if (!url.is_string())
        return std::monostate{};
      files.urls.push_back(url.get<std::string>());
    }
    return files;
  }
  return std::monostate{};
}

namespace {

ManualPasteRequest parseManual(const Json& request) {
  ManualPasteRequest command;
  if (const Json* expected = member(request, "expectedPid"))
    command.expectedPid = integerValue(*expected);
  if (member(request, "compatibleInputId") != nullptr) {
    command.namesCompatibleInput = true;
    command.compatibleInputId = stringMember(request, "compatibleInputId");
  }
  if (stringMember(request, "kind") == "text")
    command.content = ManualText{stringMember(request, "text")};
  else
    command.content = parseMediaDescription(request);
  return command;
}

}  // namespace

Command parseCommand(const Json& request) {
  const auto name = stringMember(request, "command");
  if (!name)
    return InvalidCommand{};
  if (*name == "configure")
    return parseConfigure(request);
  if (*name == "status")
    return StatusCommand{};
  if (*name == "permission")
    return PermissionCommand{};
  if (*name == "observe")
    return ObserveCommand{};
  if (*name == "clear")
    return ClearCommand{};
  if (*name == "paste-manual")
    return parseManual(request);

  // A focused-input id, when given, must be a string.
  const Json* focusedInputId = member(request, "focusedInputId");
  if (focusedInputId != nullptr && !focusedInputId->is_string())
    return InvalidCommand{};
  const auto focusedInput = stringMember(request, "focusedInputId");
  if (*name == "paste-media")
    return MediaPasteRequest{focusedInput, parseMediaDescription(request)};
  if (*name == "paste") {
    auto text = stringMember(request, "text");
    if (!text)
      return InvalidCommand{};
    return TextPasteRequest{std::move(*text), stringMember(request, "token"), focusedInput};
  }
  return InvalidCommand{};
}

}  // namespace caretlink
