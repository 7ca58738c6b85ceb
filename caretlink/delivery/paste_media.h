// Media delivery (an image or files) into the captured target.
#pragma once

#include <optional>
#include <string>

#include "caretlink/core/context.h"
#include "caretlink/core/replies.h"
#include "caretlink/delivery/media_description.h"
#include "caretlink/platform/pasteboard.h"

namespace caretlink {

struct MediaPasteRequest {
  std::optional<std::string> focusedInputId;
  MediaDescription media;
};

DeliveryResult pasteMedia(Context& context, const MediaPasteRequest& request);

// The clipboard items a media description stands for, or absent when it is invalid.
std::optional<NewPasteboardItems> mediaItems(Context& context, const MediaDescription& media);

}  // namespace caretlink
