#include "lib/ocr/platform/cjk_spacing.h"

#include <cstdint>
#include <vector>

namespace {

struct CodePoint {
  uint32_t value;
  std::string_view bytes;
};

std::vector<CodePoint> decode(std::string_view text) {
  std::vector<CodePoint> points;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    std::size_t length = 1;
    uint32_t value = lead;
    if (lead >= 0xF0) {
      length = 4;
      value = lead & 0x07U;
    } else if (lead >= 0xE0) {
      length = 3;
      value = lead & 0x0FU;
    } else if (lead >= 0xC0) {
      length = 2;
      value = lead & 0x1FU;
    }
    length = std::min(length, text.size() - i);
    for (std::size_t k = 1; k < length; ++k) {
      value = (value << 6U) | (static_cast<uint8_t>(text[i + k]) & 0x3FU);
    }
    points.push_back({value, text.substr(i, length)});
    i += length;
  }
  return points;
}

// Han ideographs, kana, CJK punctuation and full-width forms.
bool isCjk(uint32_t c) {
  return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}

}  // namespace

std::string withoutSpacesBetweenCjk(std::string_view text) {
  const auto points = decode(text);
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (points[i].value == ' ' && i > 0 && i + 1 < points.size() && isCjk(points[i - 1].value) &&
        isCjk(points[i + 1].value)) {
      continue;
    }
    result += points[i].bytes;
  }
  return result;
}
