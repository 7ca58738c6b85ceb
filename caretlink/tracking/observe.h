// Capturing the target: the frontmost application's focused text element and its selection,
// stamped with a fresh token; and revalidating a captured target later.
#pragma once

#include "caretlink/core/context.h"
#include "caretlink/core/replies.h"

namespace caretlink {

// Captures (or keeps, or forgets) the target and reports what the focused input allows.
Observation observe(Context& context);

// Whether the target is still the current one and its element still holds exactly the
// captured selection. Changes nothing.
bool valid(Context& context, const Target& target);

}  // namespace caretlink
