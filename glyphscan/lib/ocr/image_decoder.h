#pragma once

// The platform image decoder, in two steps: recognising the encoded format (the "image source")
// and decoding the first image of it. Both steps may fail on bytes they cannot handle; neither
// keeps a reference to the bytes after returning. Safe to call from several threads at once.

#include <cstdint>
#include <optional>
#include <span>

#include "lib/ocr/image.h"

namespace glyphscan {

// What the decoder learnt from the first step: the encoded format of the bytes.
struct ImageSource {
  int format = 0;
};

// Recognises the format of `bytes`; nothing when the bytes are in no format the decoder knows.
std::optional<ImageSource> createImageSource(std::span<const uint8_t> bytes);

// Decodes the first image (first page, first frame) of `bytes`; null when it cannot, including
// when the image's dimensions are beyond what the decoder accepts.
DecodedImagePtr createImageAtIndexZero(const ImageSource& source, std::span<const uint8_t> bytes);

}  // namespace glyphscan
