// Delivery into whatever input is focused right now in the application the host expects.
#pragma once

#include "caretlink/core/context.h"
#include "common/json.h"

namespace caretlink {

common::Json pasteManual(Context& context, const common::Json& request);

}  // namespace caretlink
