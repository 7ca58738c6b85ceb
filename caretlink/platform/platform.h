// Everything the logic asks of the platform, gathered for one process. The backends
// (sim/, linux/) each build one; the logic never sees which.
#pragma once

#include "caretlink/platform/accessibility.h"
#include "caretlink/platform/image_decoder.h"
#include "caretlink/platform/keyboard.h"
#include "caretlink/platform/pasteboard.h"
#include "caretlink/platform/run_loop.h"
#include "caretlink/platform/workspace.h"

namespace caretlink {

struct Platform {
  Accessibility& accessibility;
  Pasteboard& pasteboard;
  Workspace& workspace;
  Keyboard& keyboard;
  RunLoop& runLoop;
  ImageDecoder& imageDecoder;
};

}  // namespace caretlink
