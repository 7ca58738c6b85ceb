// The clipboard type identifiers on an X11 desktop.
#pragma once

#include "caretlink/platform/pasteboard.h"

namespace caretlink {

// "UTF8_STRING" for text (the target every X11 toolkit offers and asks for first),
// "image/png" and "text/uri-list".
const PasteboardTypes& x11PasteboardTypes();

}  // namespace caretlink
