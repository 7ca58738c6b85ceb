// Turning one input line into a request: the size limits, JSON parsing and the integer id
// rule. Runs on the reader thread; touches no program state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/json.h"

namespace caretlink {

// Lines longer than this are never answered, whatever they carry.
constexpr std::size_t kMaxLineBytes = 16'777'216;
// Lines longer than this are answered only for the two commands that carry media or long text.
constexpr std::size_t kMaxOrdinaryLineBytes = 100'000;

struct Request {
  common::Json object;
  std::int64_t id = 0;
};

// The id as a signed 64-bit integer when the value is a JSON number with exactly such a
// value (7 and 7.0 alike); booleans, strings and fractions are not ids.
std::optional<std::int64_t> requestId(const common::Json& value);

// The request a line holds, or absent when the line must be dropped without a reply.
std::optional<Request> parseRequestLine(std::string_view line);

}  // namespace caretlink
