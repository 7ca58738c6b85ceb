#include "caretlink/platform/sim/sim_platform.h"

namespace caretlink::sim {

SimPlatform::SimPlatform(RunLoop& runLoop, Scheduler deliver, Later later)
    : accessibility(deliver),
      workspace(deliver, later),
      later_(std::move(later)),
      platform_{accessibility, pasteboard, workspace, keyboard, runLoop, imageDecoder} {
  keyboard.onPosted = [this](Pid pid, const SimKeyEvent& event) { onKeyPosted(pid, event); };
}

void SimPlatform::onKeyPosted(Pid pid, const SimKeyEvent& event) {
  if (!event.keyDown)
    return;
  const auto found = pasteResponses.find(pid);
  const PasteResponse response =
      found == pasteResponses.end() ? PasteResponse::kInsertText : found->second;
  if (response == PasteResponse::kIgnore)
    return;
  // The application reads the clipboard when it handles the key, not when it is posted.
  later_(pasteDelay, [this, pid, response] {
    const auto node = accessibility.focusedNode(pid);
    if (!node || pasteboard.contents().empty())
      return;
    std::optional<Bytes> text;
    for (const auto& entry : pasteboard.contents().front()) {
      if (entry.type == pasteboard.types().plainText)
        text = entry.bytes;
    }
    if (!text)
      return;
    if (response == PasteResponse::kInsertSingleLine) {
      // CR LF becomes one space, any other line break one space too.
      std::string line;
      for (std::size_t i = 0; i < text->size(); ++i) {
        const char c = (*text)[i];
        if (c == '\r' && i + 1 < text->size() && (*text)[i + 1] == '\n')
          ++i;
        line.push_back(c == '\r' || c == '\n' ? ' ' : c);
      }
      text = std::move(line);
    }
    accessibility.insertText(*node, *text);
  });
}

SimWorld::SimWorld()
    : sim(
          loop, [this](std::function<void()> work) { loop.deliverAsSource(std::move(work)); },
          [this](double seconds, std::function<void()> work) {
            loop.after(seconds, std::move(work));
          }) {}

}  // namespace caretlink::sim
