#include "common/png_chunks.h"

#include <algorithm>
#include <array>

namespace common {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Length, type and CRC around each chunk's data.
constexpr std::size_t kChunkFrame = 12;
// The format caps a chunk's length at 2^31 - 1.
constexpr std::uint32_t kMaxChunkLength = 0x7fffffff;

std::uint32_t bigEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
         std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
}

}  // namespace

bool pngChunksFit(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kSignature.size() ||
      !std::equal(kSignature.begin(), kSignature.end(), bytes.begin()))
    return true;
  std::size_t at = kSignature.size();
  while (bytes.size() - at >= kChunkFrame) {
    const std::uint32_t length = bigEndian32(bytes, at);
    if (length > kMaxChunkLength || length > bytes.size() - at - kChunkFrame)
      return false;
    const bool end = std::equal(bytes.begin() + at + 4, bytes.begin() + at + 8, "IEND");
    at += kChunkFrame + length;
    if (end)
      return true;
  }
  return false;
}

}  // namespace common
