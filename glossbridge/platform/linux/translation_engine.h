// An English to Simplified Chinese translation engine with its language pack loaded.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace glossbridge {

class TranslationEngine {
 public:
  virtual ~TranslationEngine() = default;
  // Translates UTF-8 text, keeping white space at both ends; absent when the engine fails
  // on this text.
  virtual std::optional<std::string> translate(std::string_view text) = 0;
};

}  // namespace glossbridge
