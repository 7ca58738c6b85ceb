#include "caretlink/core/replies.h"

namespace caretlink {

StatusReport status(Context& context, std::optional<ErrorCode> error) {
  const auto& target = context.state.target;
  StatusReport report;
  report.trusted = context.platform.accessibility.isProcessTrusted();
  report.hasTarget = target.has_value() && isFresh(*target, context.now(), context.state.ttl);
  if (target)
    report.appName = target->appName;
  report.clipboardRevision = context.platform.pasteboard.changeCount();
  report.error = error;
  return report;
}

DeliveryResult fail(ErrorCode code) {
  return DeliveryResult{code, false, {}};
}

DeliveryResult delivered(const std::string& appName, bool verified) {
  return DeliveryResult{std::nullopt, verified, appName};
}

}  // namespace caretlink
