// JSON on nlohmann-json, with the output rules every companion follows: compact, no
// whitespace, and a serialisation failure reported instead of thrown.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace common {

using Json = nlohmann::json;

// Compact text of the value, or absent when it cannot be written (a string that is not
// valid UTF-8).
std::optional<std::string> toCompactJson(const Json& value);

// Parses a complete document; absent on any syntax error or trailing garbage.
std::optional<Json> parseJson(std::string_view text);

}  // namespace common
