// caretlink's request path on the simulated desktop: each input line goes through the line
// rules, the id rule and the dispatcher exactly as the request loop serves it. Lines starting
// with "!" are the user and other programs acting between requests (and, for "!a", during the
// next request's clipboard operations), so that sequences of requests meet changing focus,
// expired targets and foreign clipboard writes.
//
// Checked after every line: an accepted request gets exactly one reply line with its id (none
// once termination is requested), and the clipboard holds what it held before the line or what
// a foreign program wrote last (see clipboardAllowedAfter).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "caretlink/bridge/request_line.h"
#include "caretlink/bridge/request_loop.h"
#include "caretlink/delivery/system_paste.h"
#include "fuzz/caretlink_scene.h"

namespace {

using namespace caretlink;
using Event = sim::SimPasteboard::Event;

struct Run {
  fuzzing::CaretlinkScene scene;
  std::vector<std::string> replies;
  bool exited = false;
  sim::SimContents lastForeignWrite;
  int foreignWrites = 0;
  int eventsUntilForeignWrite = -1;
  RequestLoop loop{scene.context,
                   ProcessHooks{[this](std::string_view line) { replies.emplace_back(line); },
                                [this] { exited = true; }}};

  Run() {
    scene.world.sim.pasteboard.onEvent = [this](Event) {
      if (eventsUntilForeignWrite >= 0 && eventsUntilForeignWrite-- == 0)
        foreignWrite();
    };
  }

  void foreignWrite() {
    lastForeignWrite = {sim::simTextItem("foreign " + std::to_string(++foreignWrites))};
    scene.world.sim.pasteboard.foreignWrite(lastForeignWrite);
  }

  // The clipboard after a line holds, byte for byte, what it held before the line or what a
  // foreign program wrote last. Only where a write adds to the clipboard (AppKit) and a foreign
  // write landed just before ours may our items follow theirs: theirs are never touched.
  bool clipboardAllowedAfter(const sim::SimContents& before) const {
    const auto& after = scene.world.sim.pasteboard.contents();
    if (after == before || after == lastForeignWrite)
      return true;
    if (scene.world.sim.pasteboard.writeReplacesForeignContent || lastForeignWrite.empty() ||
        after.size() <= lastForeignWrite.size() ||
        !std::equal(lastForeignWrite.begin(), lastForeignWrite.end(), after.begin()))
      return false;
    return std::all_of(after.begin() + lastForeignWrite.size(), after.end(), [](const auto& item) {
      return std::any_of(item.begin(), item.end(), [](const sim::SimEntry& entry) {
        return entry.type == kOperationMarkerType;
      });
    });
  }

  void act(std::string_view action) {
    auto& sim = scene.world.sim;
    if (action.empty())
      return;
    switch (action[0]) {
      case 'h':
        sim.workspace.bringToFront(scene.kHost);
        break;
      case 'e':
        sim.workspace.bringToFront(scene.kEditor);
        break;
      case 'o':
        sim.workspace.bringToFront(scene.kOther);
        break;
      case 'n':
        sim.workspace.bringToFront(std::nullopt);
        break;
      case 'c':
        sim.accessibility.select(scene.area, TextRange{3, 0});
        break;
      case 's':
        sim.accessibility.select(scene.area, TextRange{6, 5});
        break;
      case 'F':
        sim.accessibility.focus(scene.kEditor, scene.field);
        break;
      case 'A':
        sim.accessibility.focus(scene.kEditor, scene.area);
        break;
      case 'k':
        sim.accessibility.kill(scene.field);
        break;
      case 'i':
        sim.pasteResponses[scene.kEditor] = sim::PasteResponse::kIgnore;
        break;
      case 'l':
        sim.pasteResponses[scene.kEditor] = sim::PasteResponse::kInsertSingleLine;
        break;
      case 'u':
        sim.accessibility.trusted = !sim.accessibility.trusted;
        break;
      case 'r':
        sim.pasteboard.writeReplacesForeignContent = !sim.pasteboard.writeReplacesForeignContent;
        break;
      case 'w':
        foreignWrite();
        break;
      case 'a':
        eventsUntilForeignWrite = action.size() > 1 ? action[1] & 0x0f : 0;
        break;
      case 't':
        scene.world.loop.runUntil(scene.world.loop.uptime() + 121);
        break;
      case 'T':
        scene.termination = 1;
        break;
      default:
        break;
    }
  }

  void serve(std::string_view line) {
    const auto request = parseRequestLine(line);
    if (!request)
      return;
    const std::size_t before = replies.size();
    loop.serveRequest(request->object, request->id);
    if (scene.context.terminating()) {
      if (replies.size() != before || !exited)
        std::abort();  // a request served while terminating gets no reply, and the process ends
      return;
    }
    if (replies.size() != before + 1)
      std::abort();
    const auto reply =
        common::parseJson(std::string_view(replies.back()).substr(0, replies.back().size() - 1));
    if (!reply || (*reply)["id"] != request->id || !(*reply)["result"].is_object())
      std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Run run;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  for (int lines = 0; !input.empty() && lines < 64 && !run.exited; ++lines) {
    const std::size_t end = std::min(input.find('\n'), input.size());
    const std::string_view line = input.substr(0, end);
    input.remove_prefix(std::min(end + 1, input.size()));
    const sim::SimContents before = run.scene.world.sim.pasteboard.contents();
    if (line.starts_with('!'))
      run.act(line.substr(1));
    else
      run.serve(line);
    if (!run.clipboardAllowedAfter(before))
      std::abort();
  }
  return 0;
}
