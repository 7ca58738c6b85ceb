// Values that cross the platform ports: process ids, accessibility elements and the
// attribute values read from them, text ranges, and byte strings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace caretlink {

using Pid = std::int32_t;

// Bytes exactly as stored on the clipboard; std::string is only the container.
using Bytes = std::string;

// A selected range counted in UTF-16 code units. Length 0 is a caret.
struct TextRange {
  std::int64_t location = 0;
  std::int64_t length = 0;
  bool operator==(const TextRange&) const = default;
};

// One user-interface element of another process. The handle is opaque and shared; two
// handles denote the same element only when Accessibility::isEqual says so.
class ElementHandle {
 public:
  virtual ~ElementHandle() = default;
};
using Element = std::shared_ptr<const ElementHandle>;

// An accessibility value of the range type.
struct AXRangeValue {
  TextRange range;
  bool operator==(const AXRangeValue&) const = default;
};

// Any value whose type the program does not interpret (a text marker range, an accessibility
// value of another kind, a dictionary). Only its presence matters.
struct AXOpaqueValue {
  std::string kind;
  bool operator==(const AXOpaqueValue&) const = default;
};

struct AXValue;
using AXArray = std::vector<AXValue>;

// What an attribute read yields. Numbers keep integer and floating kinds apart so that a
// count reported as 3.5 is not mistaken for an integer.
struct AXValue {
  std::variant<bool, std::int64_t, double, std::string, Element, AXRangeValue, AXArray,
               AXOpaqueValue>
      value;

  template <typename T>
  const T* as() const {
    return std::get_if<T>(&value);
  }
};

}  // namespace caretlink
