// Reads an image's size from its header (PNG, GIF, JPEG, BMP) without decoding pixels;
// anything else is not an image.
#pragma once

#include "caretlink/platform/image_decoder.h"

namespace caretlink::sim {

class SimImageDecoder final : public ImageDecoder {
 public:
  std::optional<ImageSize> decode(std::string_view bytes) override;
};

}  // namespace caretlink::sim
