// A desktop for delivery tests: the host, an editor whose focused text element the tests
// shape, a third application, and a user clipboard to borrow and give back.
#pragma once

#include <functional>
#include <map>

#include "caretlink/tests/test_world.h"

namespace caretlink::testing {

struct DeliveryScene {
  static constexpr Pid kEditor = 300;
  static constexpr Pid kOther = 400;

  TestWorld t;
  sim::NodeId field = 0;
  const sim::SimContents userClipboard{
      {sim::simTextItem("the user's clipboard"), {{"public.html", Bytes("<b>user</b>")}}}};

  explicit DeliveryScene(Role role = Role::kTextArea, const std::string& text = "hello world",
                         TextRange selection = {6, 5}) {
    t.configure();
    t.workspace().addApplication(TestWorld::kHost, "Host");
    t.workspace().addApplication(kEditor, "Editor");
    t.workspace().addApplication(kOther, "Other");
    field = t.ax().addTextElement(kEditor, role, text, selection);
    t.ax().focus(kEditor, field);
    t.workspace().bringToFront(kEditor);
    t.pasteboard().foreignWrite(userClipboard);
    t.loop().drain();
  }

  // Captures the editor's selection as the target; returns its token.
  std::string observe() {
    const Json reply = t.command("observe");
    t.loop().drain();
    return reply.contains("selection") ? reply["selection"]["token"].get<std::string>() : "";
  }

  Json paste(const std::string& text, Json extra = Json::object()) {
    extra["text"] = text;
    return t.command("paste", std::move(extra));
  }

  std::string fieldText() const { return t.world.sim.accessibility.text(field); }
  const sim::SimContents& clipboard() { return t.pasteboard().contents(); }

  // Plays another program that writes `contents` once, at the named step of the paste.
  void foreignWriteAt(PasteStep step, sim::SimContents contents) {
    t.context.state.onPasteStep = [this, step, contents](PasteStep reached) {
      if (reached == step) {
        t.pasteboard().foreignWrite(contents);
        t.context.state.onPasteStep = nullptr;
      }
    };
  }

  // Plays another program that writes `contents` right after this process's first clipboard
  // operation of this kind.
  void foreignWriteAtFirst(sim::SimPasteboard::Event event, sim::SimContents contents) {
    t.pasteboard().onEvent = [this, event, contents](sim::SimPasteboard::Event e) {
      if (e == event) {
        t.pasteboard().foreignWrite(contents);
        t.pasteboard().onEvent = nullptr;
      }
    };
  }
};

}  // namespace caretlink::testing
