// Text delivery into the captured target, confirmed by reading the text back.
#pragma once

#include <optional>
#include <string>

#include "caretlink/core/context.h"
#include "caretlink/core/replies.h"

namespace caretlink {

struct TextPasteRequest {
  std::string text;
  std::optional<std::string> token;
  std::optional<std::string> focusedInputId;
};

DeliveryResult paste(Context& context, const TextPasteRequest& request);

// Whether a focused-input id designates the input a fresh observe has just captured.
bool matchesInput(Context& context, const std::string& focusedInputId, const Observation& observed);

}  // namespace caretlink
