#include "caretlink/platform/sim/sim_image_decoder.h"

#include <cstdint>
#include <cstdlib>

namespace caretlink::sim {
namespace {

std::uint32_t bigEndian(std::string_view b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i)
    v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

std::uint32_t littleEndian(std::string_view b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

std::optional<ImageSize> sized(std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0)
    return std::nullopt;
  return ImageSize{double(width), double(height)};
}

std::optional<ImageSize> jpegSize(std::string_view b) {
  std::size_t at = 2;
  while (at + 9 < b.size()) {
    if (static_cast<unsigned char>(b[at]) != 0xFF)
      return std::nullopt;
    const unsigned marker = static_cast<unsigned char>(b[at + 1]);
    const std::uint32_t length = bigEndian(b, at + 2, 2);
    const bool startOfFrame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (startOfFrame)
      return sized(bigEndian(b, at + 7, 2), bigEndian(b, at + 5, 2));
    if (length < 2)
      return std::nullopt;
    at += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ImageSize> SimImageDecoder::decode(std::string_view b) {
  if (b.size() >= 24 && b.substr(0, 8) == "\x89PNG\r\n\x1a\n" && b.substr(12, 4) == "IHDR") {
    return sized(bigEndian(b, 16, 4), bigEndian(b, 20, 4));
  }
  if (b.size() >= 10 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a")) {
    return sized(littleEndian(b, 6, 2), littleEndian(b, 8, 2));
  }
  if (b.size() >= 26 && b.substr(0, 2) == "BM") {
    const auto height = static_cast<std::int32_t>(littleEndian(b, 22, 4));
    return sized(littleEndian(b, 18, 4), static_cast<std::uint32_t>(std::abs(height)));
  }
  if (b.size() >= 4 && static_cast<unsigned char>(b[0]) == 0xFF &&
      static_cast<unsigned char>(b[1]) == 0xD8) {
    return jpegSize(b);
  }
  return std::nullopt;
}

}  // namespace caretlink::sim
