// Placeholder entry points until the delivery commands land.
#include "caretlink/core/replies.h"
#include "caretlink/delivery/paste_manual.h"
#include "caretlink/delivery/paste_media.h"
#include "caretlink/delivery/paste_text.h"

namespace caretlink {

Json paste(Context&, const std::string&, const std::optional<std::string>&,
           const std::optional<std::string>&) {
  return fail(code::kTargetChanged);
}
Json pasteMedia(Context&, const Json&) {
  return fail(code::kTargetChanged);
}
Json pasteManual(Context&, const Json&) {
  return fail(code::kTargetChanged);
}

}  // namespace caretlink
