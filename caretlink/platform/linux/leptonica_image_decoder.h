// Image decoding on Leptonica (png, jpeg, gif, tiff, bmp, webp, pnm).
#pragma once

#include "caretlink/platform/image_decoder.h"

namespace caretlink {

class LeptonicaImageDecoder final : public ImageDecoder {
 public:
  std::optional<ImageSize> decode(std::string_view bytes) override;
};

}  // namespace caretlink
