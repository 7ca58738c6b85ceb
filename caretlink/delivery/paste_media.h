// Media delivery (an image or files) into the captured target.
#pragma once

#include <optional>

#include "caretlink/core/context.h"
#include "caretlink/platform/pasteboard.h"
#include "common/json.h"

namespace caretlink {

common::Json pasteMedia(Context& context, const common::Json& request);

// The clipboard items a media description stands for, or absent when it is invalid.
std::optional<NewPasteboardItems> mediaItems(Context& context, const common::Json& request);

}  // namespace caretlink
