#include "caretlink/core/replies.h"

namespace caretlink {

Json status(Context& context, std::optional<std::string> error) {
  const auto& target = context.state.target;
  Json reply = Json::object();
  reply["trusted"] = context.platform.accessibility.isProcessTrusted();
  reply["hasTarget"] = target.has_value() && isFresh(*target, context.now(), context.state.ttl);
  reply["appName"] = target ? Json(target->appName) : Json(nullptr);
  reply["clipboardRevision"] = context.platform.pasteboard.changeCount();
  if (error)
    reply["error"] = *error;
  return reply;
}

Json fail(const std::string& code) {
  return Json{{"ok", false}, {"code", code}};
}

Json delivered(const std::string& appName, bool verified) {
  return Json{{"ok", true}, {verified ? "verified" : "delivered", true}, {"appName", appName}};
}

}  // namespace caretlink
