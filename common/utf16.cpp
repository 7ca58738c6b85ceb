#include "common/utf16.h"

#include "common/utf8.h"

namespace common {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `pos`, advancing it; malformed input yields U+FFFD and skips
// exactly one byte so that decoding always makes progress.
char32_t decodeOne(std::string_view s, std::size_t& pos) {
  const auto sequence = decodeUtf8(s, pos);
  if (!sequence) {
    ++pos;
    return kReplacement;
  }
  pos += sequence->length;
  return sequence->codePoint;
}

}  // namespace

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::size_t utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    // ASCII fast path: the common case for protocol text.
    if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
      ++pos;
      ++units;
      continue;
    }
    units += decodeOne(utf8, pos) > 0xFFFF ? 2 : 1;
  }
  return units;
}

std::u16string toUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t cp = decodeOne(utf8, pos);
    if (cp > 0xFFFF) {
      const char32_t v = cp - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string fromUtf16(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char16_t unit = utf16[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      appendUtf8(out, kReplacement);
    } else {
      appendUtf8(out, unit);
    }
  }
  return out;
}

std::string utf16Prefix(std::string_view utf8, std::size_t units) {
  std::size_t taken = 0;
  std::size_t pos = 0;
  while (pos < utf8.size() && taken < units) {
    const std::size_t start = pos;
    const char32_t cp = decodeOne(utf8, pos);
    const std::size_t width = cp > 0xFFFF ? 2 : 1;
    if (taken + width > units) {
      // Only the high surrogate would fit: it stands alone and becomes a replacement character.
      std::string out(utf8.substr(0, start));
      appendUtf8(out, kReplacement);
      return out;
    }
    taken += width;
    if (cp == kReplacement && pos - start == 1 && static_cast<unsigned char>(utf8[start]) >= 0x80) {
      // A malformed byte: emit a real replacement character so the result stays valid UTF-8.
      std::string out(utf8.substr(0, start));
      appendUtf8(out, kReplacement);
      out += utf16Prefix(utf8.substr(pos), units - taken);
      return out;
    }
  }
  return std::string(utf8.substr(0, pos));
}

}  // namespace common
