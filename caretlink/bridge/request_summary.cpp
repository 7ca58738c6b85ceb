#include "caretlink/bridge/request_summary.h"

#include <array>
#include <string_view>

#include "common/utf16.h"

namespace caretlink {
namespace {

using common::Json;

constexpr std::array<std::string_view, 8> kCommands{"configure",   "status",      "permission",
                                                    "observe",     "clear",       "paste",
                                                    "paste-media", "paste-manual"};

std::string commandName(const Json& request) {
  const auto command = request.find("command");
  if (command == request.end() || !command->is_string())
    return "(no command)";
  const auto& name = command->get_ref<const std::string&>();
  for (const std::string_view known : kCommands) {
    if (name == known)
      return name;
  }
  return "(unknown command)";
}

const std::string* stringMember(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? &found->get_ref<const std::string&>()
                                                     : nullptr;
}

void addPart(std::string& parts, const std::string& part) {
  parts += parts.empty() ? "" : ", ";
  parts += part;
}

}  // namespace

std::string summarizeRequest(const Json& request) {
  std::string summary = commandName(request);
  std::string parts;
  if (const auto* kind = stringMember(request, "kind"))
    addPart(parts, "kind " + std::string(*kind == "text" || *kind == "image" || *kind == "files"
                                             ? *kind
                                             : "(other)"));
  if (const auto* text = stringMember(request, "text"))
    addPart(parts, "text: " + std::to_string(common::utf16Length(*text)) + " UTF-16 units");
  if (const auto* data = stringMember(request, "data"))
    addPart(parts, "data: " + std::to_string(data->size()) + " bytes");
  if (const auto urls = request.find("urls"); urls != request.end() && urls->is_array())
    addPart(parts, "urls: " + std::to_string(urls->size()));
  if (request.contains("token"))
    addPart(parts, "token");
  if (request.contains("focusedInputId"))
    addPart(parts, "focusedInputId");
  if (const auto pid = request.find("expectedPid"); pid != request.end() && pid->is_number())
    addPart(parts, "expectedPid " + pid->dump());
  if (!parts.empty())
    summary += " (" + parts + ")";
  return summary;
}

std::string summarizeReply(const Json& reply) {
  if (const auto ok = reply.find("ok"); ok != reply.end() && ok->is_boolean()) {
    if (!ok->get<bool>()) {
      const auto* code = stringMember(reply, "code");
      return code ? *code : "failed";
    }
    std::string summary = reply.value("verified", false) ? "ok verified" : "ok unverified";
    if (const auto* app = stringMember(reply, "appName"))
      summary += " in \"" + *app + "\"";
    return summary;
  }
  std::string summary;
  if (const auto* error = stringMember(reply, "error"))
    summary = *error + ", ";
  summary += reply.value("trusted", false) ? "trusted" : "not trusted";
  if (reply.value("hasTarget", false)) {
    summary += ", target";
    if (const auto* app = stringMember(reply, "appName"))
      summary += " in \"" + *app + "\"";
  }
  if (const auto selection = reply.find("selection");
      selection != reply.end() && selection->is_object()) {
    if (const auto* text = stringMember(*selection, "text"))
      summary += ", selection of " + std::to_string(common::utf16Length(*text)) + " UTF-16 units";
  }
  if (reply.contains("focusedInput"))
    summary += ", focused input";
  if (reply.contains("manualPastePid"))
    summary += ", manual paste possible";
  return summary;
}

}  // namespace caretlink
