// The whole simulated platform. Applications react to the paste keystroke as a text editor
// does: after a short delay the focused element's selection is replaced by the
// clipboard's plain text.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "caretlink/platform/platform.h"
#include "caretlink/platform/sim/sim_accessibility.h"
#include "caretlink/platform/sim/sim_image_decoder.h"
#include "caretlink/platform/sim/sim_keyboard.h"
#include "caretlink/platform/sim/sim_pasteboard.h"
#include "caretlink/platform/sim/sim_workspace.h"
#include "caretlink/platform/sim/virtual_run_loop.h"

namespace caretlink::sim {

// How an application answers a paste keystroke.
enum class PasteResponse {
  kInsertText,        // inserts the clipboard's text in place of the selection
  kInsertSingleLine,  // the same with line breaks turned into spaces, as a one-line field does
  kIgnore,            // does nothing
};

class SimPlatform {
 public:
  SimPlatform(RunLoop& runLoop, Scheduler deliver, Later later);

  Platform& platform() { return platform_; }

  SimAccessibility accessibility;
  SimPasteboard pasteboard;
  SimWorkspace workspace;
  SimKeyboard keyboard;
  SimImageDecoder imageDecoder;

  std::map<Pid, PasteResponse> pasteResponses;  // default: kInsertText
  double pasteDelay = 0.05;                     // seconds until the pasted text shows

 private:
  void onKeyPosted(Pid pid, const SimKeyEvent& event);

  Later later_;
  Platform platform_;
};

// A simulated platform on a virtual clock, for tests of the logic.
class SimWorld {
 public:
  SimWorld();
  VirtualRunLoop loop;
  SimPlatform sim;
  Platform& platform() { return sim.platform(); }
};

}  // namespace caretlink::sim
