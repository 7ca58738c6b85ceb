#include <cstdint>
#include <mutex>
#include <optional>
#include <span>

#include "common/png_chunks.h"
#include "lib/ocr/image_decoder.h"
#include "lib/ocr/platform/decoded_image.h"
#include "lib/ocr/platform/leptonica_handles.h"

namespace glyphscan {
namespace {

// Decompression bombs: a few hundred bytes can declare an image of billions of pixels. Nothing
// a screen shows comes near this (an 8K display is 33 million pixels).
constexpr uint64_t kMaxImagePixels = 50'000'000;
// An animated GIF is decoded frame by frame in full by the GIF library, so all its frames count.
constexpr uint64_t kMaxGifPixelsAllFrames = 4 * kMaxImagePixels;

uint32_t littleEndian16(std::span<const uint8_t> bytes, std::size_t at) {
  return bytes[at] | (static_cast<uint32_t>(bytes[at + 1]) << 8U);
}

// Walks the GIF block structure without decoding and checks every frame's declared size.
// Malformed structure is left to the decoder to reject.
bool gifWithinLimits(std::span<const uint8_t> bytes) {
  constexpr std::size_t kHeaderSize = 13;
  if (bytes.size() < kHeaderSize) {
    return true;
  }
  const auto colorTableSize = [](uint8_t flags) -> std::size_t {
    return (flags & 0x80U) != 0 ? 3U * (1U << ((flags & 0x07U) + 1U)) : 0U;
  };
  const auto skipSubBlocks = [&bytes](std::size_t at) {
    while (at < bytes.size()) {
      const std::size_t length = bytes[at];
      at += 1 + length;
      if (length == 0) {
        break;
      }
    }
    return at;
  };
  if (static_cast<uint64_t>(littleEndian16(bytes, 6)) * littleEndian16(bytes, 8) >
      kMaxImagePixels) {
    return false;
  }
  std::size_t at = kHeaderSize + colorTableSize(bytes[10]);
  uint64_t allFrames = 0;
  while (at < bytes.size()) {
    switch (bytes[at]) {
      case 0x21:  // extension: label, then sub-blocks
        at = skipSubBlocks(at + 2);
        break;
      case 0x2C: {  // image descriptor
        constexpr std::size_t kDescriptorSize = 10;
        if (at + kDescriptorSize > bytes.size()) {
          return true;
        }
        const uint64_t frame =
            static_cast<uint64_t>(littleEndian16(bytes, at + 5)) * littleEndian16(bytes, at + 7);
        allFrames += frame;
        if (frame > kMaxImagePixels || allFrames > kMaxGifPixelsAllFrames) {
          return false;
        }
        at += kDescriptorSize + colorTableSize(bytes[at + 9]);
        at = skipSubBlocks(at + 1);  // after the LZW minimum code size
        break;
      }
      default:  // trailer or garbage
        return true;
    }
  }
  return true;
}

bool dimensionsWithinLimits(std::span<const uint8_t> bytes, int format) {
  if (format == IFF_GIF) {
    return gifWithinLimits(bytes);
  }
  l_int32 width = 0;
  l_int32 height = 0;
  if (pixReadHeaderMem(bytes.data(), bytes.size(), nullptr, &width, &height, nullptr, nullptr,
                       nullptr) != 0) {
    return false;
  }
  return width > 0 && height > 0 &&
         static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= kMaxImagePixels;
}

}  // namespace

void silenceLeptonicaMessages() {
  static std::once_flag once;
  std::call_once(once, [] { setMsgSeverity(L_SEVERITY_NONE); });
}

void CGImageRelease(DecodedImage* image) {
  delete image;
}

std::optional<ImageSource> createImageSource(std::span<const uint8_t> bytes) {
  silenceLeptonicaMessages();
  // Leptonica reads a fixed-size magic number without knowing the length, so shorter input
  // (which cannot be an image at all) must not reach it.
  constexpr std::size_t kSmallestHeader = 12;
  if (bytes.size() < kSmallestHeader) {
    return std::nullopt;
  }
  l_int32 format = IFF_UNKNOWN;
  if (findFileFormatBuffer(bytes.data(), &format) != 0 || format == IFF_UNKNOWN) {
    return std::nullopt;
  }
  return ImageSource{format};
}

DecodedImagePtr createImageAtIndexZero(const ImageSource& source, std::span<const uint8_t> bytes) {
  if (!dimensionsWithinLimits(bytes, source.format) || !common::pngChunksFit(bytes)) {
    return nullptr;
  }
  // pixReadMem decodes the first page of a multi-page file and the first frame of a GIF.
  PixPtr pix(pixReadMem(bytes.data(), bytes.size()));
  if (!pix) {
    return nullptr;
  }
  return DecodedImagePtr(new DecodedImage{std::move(pix)});
}

}  // namespace glyphscan
