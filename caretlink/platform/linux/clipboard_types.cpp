#include "caretlink/platform/linux/clipboard_types.h"

namespace caretlink {

const PasteboardTypes& x11PasteboardTypes() {
  static const PasteboardTypes types{"UTF8_STRING", "image/png", "text/uri-list"};
  return types;
}

}  // namespace caretlink
