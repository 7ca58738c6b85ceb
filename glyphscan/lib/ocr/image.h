#pragma once

// A decoded image ready for recognition. Its content belongs to the platform decoder
// (platform/decoded_image.h); the loading and recognition logic only passes it along. The caller
// that receives one owns it and releases it with CGImageRelease.

#include <memory>

struct DecodedImage;

// Releases an image returned by a loader; null is ignored.
void CGImageRelease(DecodedImage* image);

struct DecodedImageDeleter {
  void operator()(DecodedImage* image) const { CGImageRelease(image); }
};
using DecodedImagePtr = std::unique_ptr<DecodedImage, DecodedImageDeleter>;
