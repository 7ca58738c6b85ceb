// Small media for delivery tests: base64 text of bytes, and PNG headers of a chosen size that
// the simulated image decoder reads without pixels.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

namespace caretlink::testing {

inline std::string base64(const std::string& bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6)
      text.push_back(kAlphabet[(v >> shift) & 63]);
  }
  if (const std::size_t left = bytes.size() - i; left > 0) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (left == 2)
      v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    text.push_back(kAlphabet[(v >> 18) & 63]);
    text.push_back(kAlphabet[(v >> 12) & 63]);
    text += left == 2 ? std::string(1, kAlphabet[(v >> 6) & 63]) + "=" : "==";
  }
  return text;
}

inline std::string bigEndian32(std::uint32_t v) {
  return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A PNG header of the given size, padded to `total` bytes.
inline std::string png(std::uint32_t width, std::uint32_t height, std::size_t total = 33) {
  std::string bytes = std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian32(13) + "IHDR" +
                      bigEndian32(width) + bigEndian32(height);
  bytes.resize(std::max(total, bytes.size()), '\0');
  return bytes;
}

}  // namespace caretlink::testing
