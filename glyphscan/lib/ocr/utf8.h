#pragma once

// The module's one UTF-8 decoder (paths from callers, text from the engine).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace glyphscan {

struct DecodedCodePoint {
  uint32_t value;
  std::size_t length;  // bytes of its encoding
};

// The code point whose encoding starts at `at`; nothing when the bytes there are not well-formed
// UTF-8 (a stray continuation byte, a truncated sequence, an overlong form, a surrogate, a value
// past U+10FFFF).
std::optional<DecodedCodePoint> codePointAt(std::string_view text, std::size_t at);

// True when `text` is well-formed UTF-8 from start to end.
bool isValidUtf8(std::string_view text);

}  // namespace glyphscan
