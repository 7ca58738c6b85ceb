// What the decision log says about a request and its reply: the command, the sizes and kinds
// of what it carries, the outcome. Never the text, the media bytes, file names or the
// selection: those are the user's.
#pragma once

#include <string>

#include "common/json.h"

namespace caretlink {

// For example: paste (text: 12 UTF-16 units, token)
std::string summarizeRequest(const common::Json& request);

// For example: ok verified in "Mousepad"; PERMISSION_DENIED; status, trusted, target in "Mousepad",
// selection of 40 UTF-16 units
std::string summarizeReply(const common::Json& reply);

}  // namespace caretlink
