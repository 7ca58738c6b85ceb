// Values that cross every platform port: process ids, byte strings, text ranges and the
// opaque handle of another application's user-interface element.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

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

}  // namespace caretlink
