#include "caretlink/bridge/request_line.h"

#include <cmath>
#include <limits>

namespace caretlink {

std::optional<std::int64_t> requestId(const common::Json& value) {
  if (value.is_number_integer() && !value.is_number_unsigned())
    return value.get<std::int64_t>();
  if (value.is_number_unsigned()) {
    const auto unsignedValue = value.get<std::uint64_t>();
    if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::nullopt;
    }
    return static_cast<std::int64_t>(unsignedValue);
  }
  if (value.is_number_float()) {
    const double number = value.get<double>();
    // 2^63 itself is not representable as a signed 64-bit integer; -2^63 is.
    constexpr double kTwo63 = 9223372036854775808.0;
    if (!std::isfinite(number) || std::trunc(number) != number || number >= kTwo63 ||
        number < -kTwo63) {
      return std::nullopt;
    }
    return static_cast<std::int64_t>(number);
  }
  return std::nullopt;
}

std::optional<Request> parseRequestLine(std::string_view line) {
  if (line.size() > kMaxLineBytes)
    return std::nullopt;
  auto parsed = common::parseJson(line);
  if (!parsed || !parsed->is_object())
    return std::nullopt;
  const auto idValue = parsed->find("id");
  if (idValue == parsed->end())
    return std::nullopt;
  const auto id = requestId(*idValue);
  if (!id)
    return std::nullopt;
  if (line.size() > kMaxOrdinaryLineBytes) {
    const auto command = parsed->find("command");
    const bool carriesMedia = command != parsed->end() && command->is_string() &&
                              (*command == "paste-media" || *command == "paste-manual");
    if (!carriesMedia)
      return std::nullopt;
  }
  return Request{std::move(*parsed), *id};
}

}  // namespace caretlink
