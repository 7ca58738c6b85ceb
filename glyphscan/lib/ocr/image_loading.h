#pragma once

// Turns an image file or image bytes into a decoded image. On failure the loaders return null and
// put a malloc'ed message (released by the caller with free) into `*errorMessage`.

#include <cstdint>
#include <string_view>

#include "lib/ocr/image.h"

// Checks, in this order: valid UTF-8, existence, allowed extension; then reads the whole file and
// decodes its first image.
DecodedImage* CreateCGImageFromPath(const char* path, char** errorMessage);

// Decodes the first image of `size` bytes, in any format the decoder recognises.
DecodedImage* CreateCGImageFromBuffer(const void* bytes, uint64_t size, char** errorMessage);

// True when `extension` (without the dot), lower-cased, is one of jpg, jpeg, png, tiff, gif, bmp,
// webp.
bool isValidImageExtension(std::string_view extension);
