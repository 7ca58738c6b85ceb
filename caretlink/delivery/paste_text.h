// Text delivery into the captured target, confirmed by reading the text back.
#pragma once

#include <optional>
#include <string>

#include "caretlink/core/context.h"
#include "common/json.h"

namespace caretlink {

common::Json paste(Context& context, const std::string& text,
                   const std::optional<std::string>& token,
                   const std::optional<std::string>& focusedInputId);

// Whether a focused-input id designates the input a fresh observe has just captured.
bool matchesInput(Context& context, const std::string& focusedInputId,
                  const common::Json& observeReply);

}  // namespace caretlink
