#pragma once

// Turns an image file or image bytes into a decoded image, or into the message that says why it
// could not. The messages are the module's own words: callers pass them on unchanged.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "lib/ocr/image.h"

namespace glyphscan {

// What a loader gives back: exactly one of the two is set.
struct LoadedImage {
  DecodedImagePtr image;
  std::string error;
};

// Checks, in this order: valid UTF-8, existence, allowed extension; then reads the whole file and
// decodes its first image.
LoadedImage CreateCGImageFromPath(const std::string& path);

// Decodes the first image of `bytes`, in any format the decoder recognises; no bytes at all are
// "Invalid parameters".
LoadedImage CreateCGImageFromBuffer(std::span<const uint8_t> bytes);

// True when `extension` (without the dot), lower-cased, is one of jpg, jpeg, png, tiff, gif, bmp,
// webp.
bool isValidImageExtension(std::string_view extension);

}  // namespace glyphscan
