#pragma once

// A decoded image ready for recognition. Its content belongs to the platform decoder
// (platform/decoded_image.h); the loading and recognition logic only passes it along. Whoever
// holds one holds it in a DecodedImagePtr, which releases it with CGImageRelease.

#include <memory>

namespace glyphscan {

struct DecodedImage;

// Releases an image a loader returned; null is ignored.
void CGImageRelease(DecodedImage* image);

struct DecodedImageDeleter {
  void operator()(DecodedImage* image) const { CGImageRelease(image); }
};
using DecodedImagePtr = std::unique_ptr<DecodedImage, DecodedImageDeleter>;

}  // namespace glyphscan
