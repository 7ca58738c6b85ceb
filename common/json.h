// JSON on nlohmann-json, with the output rules every companion follows: compact, no
// whitespace, and a serialisation failure reported instead of thrown.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace common {

using Json = nlohmann::json;

// Compact text of the value, or absent when it cannot be written (a string that is not
// valid UTF-8).
std::optional<std::string> toCompactJson(const Json& value);

// Deeper documents are refused rather than risking the stack of whatever walks them later.
constexpr std::size_t kMaxJsonDepth = 512;

// Parses one complete document strictly (RFC 8259). Absent on any syntax error, invalid
// UTF-8, a number beyond the range of a double, nesting deeper than kMaxJsonDepth, or
// anything but white space after the document. Strings are scanned in bulk and moved into
// the document, so a 16 MiB request line costs one copy of its text and a few milliseconds.
std::optional<Json> parseJson(std::string_view text);

}  // namespace common
