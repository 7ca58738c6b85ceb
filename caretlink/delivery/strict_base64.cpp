#include "caretlink/delivery/strict_base64.h"

#include <array>
#include <cstdint>

namespace caretlink {

namespace {

constexpr int kNotInAlphabet = -1;

constexpr std::array<int, 256> makeAlphabet() {
  std::array<int, 256> values{};
  for (auto& value : values)
    value = kNotInAlphabet;
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i)
    values[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
  return values;
}

constexpr std::array<int, 256> kAlphabet = makeAlphabet();

}  // namespace

std::optional<std::string> decodeStrictBase64(std::string_view text) {
  if (text.size() % 4 != 0)
    return std::nullopt;
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=')
    padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
  const std::size_t dataChars = text.size() - padding;

  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  std::uint32_t buffer = 0;
  int bits = 0;
  for (std::size_t i = 0; i < dataChars; ++i) {
    const int value = kAlphabet[static_cast<unsigned char>(text[i])];
    if (value == kNotInAlphabet)
      return std::nullopt;
    buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<char>((buffer >> bits) & 0xFF));
    }
  }
  return bytes;
}

}  // namespace caretlink
