#include "caretlink/tests/soak_scene.h"

#include <algorithm>

#include "common/utf16.h"

namespace caretlink::testing {

namespace {

using Event = sim::SimPasteboard::Event;

constexpr Pid kNotes = 5151;
constexpr const char* kFieldText = "hello world";
constexpr std::size_t kFieldTextLimit = 2000;  // bytes of pasted text before the user tidies up

// Per clipboard operation of this process: the chance that another program writes right then.
constexpr double kForeignWriteChance = 0.015;
// Per request boundary: the chances of the user's own moves.
constexpr double kSelectionMoveChance = 0.03;
constexpr double kTrustLossChance = 0.01;
constexpr double kSecureInputChance = 0.01;
constexpr double kApplicationSwitchChance = 0.02;

// An item's types in a set: a restored item offers the saved types and bytes, in an order of
// its own (the snapshot keeps no type order).
sim::SimItem byType(sim::SimItem item) {
  std::sort(item.begin(), item.end(),
            [](const sim::SimEntry& a, const sim::SimEntry& b) { return a.type < b.type; });
  return item;
}

bool sameItems(const sim::SimContents& contents, const sim::SimContents& expected,
               std::size_t count) {
  if (contents.size() < count || expected.size() < count)
    return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (byType(contents[i]) != byType(expected[i]))
      return false;
  }
  return true;
}

bool sameContent(const sim::SimContents& contents, const sim::SimContents& expected) {
  return contents.size() == expected.size() && sameItems(contents, expected, expected.size());
}

bool startsWith(const sim::SimContents& contents, const sim::SimContents& prefix) {
  return sameItems(contents, prefix, prefix.size());
}

std::string describe(const sim::SimContents& contents) {
  std::string text = std::to_string(contents.size()) + " items [";
  for (const auto& item : contents) {
    text += "{";
    for (const auto& entry : item) {
      text += entry.type + ":" + (entry.bytes ? std::to_string(entry.bytes->size()) : "-") + " ";
    }
    text += "}";
  }
  return text + "]";
}

}  // namespace

SoakScene::SoakScene(sim::SimPlatform& desktop, std::uint64_t seed)
    : desktop_(desktop), random_(seed) {
  desktop_.workspace.addApplication(kEditor, "Editor");
  desktop_.workspace.addApplication(kNotes, "Notes");
  field_ =
      desktop_.accessibility.addTextElement(kEditor, Role::kTextArea, kFieldText, TextRange{6, 5});
  desktop_.accessibility.focus(kEditor, field_);
  const auto notesField =
      desktop_.accessibility.addTextElement(kNotes, Role::kTextField, "", TextRange{0, 0});
  desktop_.accessibility.focus(kNotes, notesField);
  desktop_.workspace.bringToFront(kEditor);
  desktop_.pasteResponses[kEditor] = sim::PasteResponse::kInsertText;
  desktop_.pasteResponses[kNotes] = sim::PasteResponse::kInsertSingleLine;
  desktop_.pasteDelay = 0.01;
  desktop_.workspace.activationDelay = 0.01;

  desktop_.pasteboard.foreignWrite({sim::simTextItem("the user's clipboard")});
  lastForeign_ = desktop_.pasteboard.contents();
  beforeRequest_ = lastForeign_;
  desktop_.pasteboard.onEvent = [this](Event event) { onPasteboardEvent(event); };
}

void SoakScene::onPasteboardEvent(Event event) {
  // A writer that got in right after a change-count read, with no other read before this
  // process cleared or wrote, is inside the window no check can close.
  if (foreignWriteJustMade_ && (event == Event::Cleared || event == Event::Written))
    requestRaced_ = true;
  foreignWriteJustMade_ = false;
  if (!std::bernoulli_distribution(kForeignWriteChance)(random_))
    return;
  desktop_.pasteboard.foreignWrite(randomContents());
  lastForeign_ = desktop_.pasteboard.contents();
  ++foreignWrites_;
  foreignWriteJustMade_ = event == Event::ChangeCountRead;
}

std::string SoakScene::randomBytes(std::size_t length) {
  std::string bytes(length, '\0');
  std::uniform_int_distribution<int> byte(0, 255);
  for (auto& c : bytes)
    c = static_cast<char>(byte(random_));
  return bytes;
}

sim::SimContents SoakScene::randomContents() {
  static const std::vector<std::string> kTypes{"public.utf8-plain-text", "public.png",
                                               "public.file-url", "public.html",
                                               "org.nspasteboard.ConcealedType"};
  std::uniform_int_distribution<int> percent(0, 99);
  sim::SimContents contents;
  const int items = percent(random_) < 5 ? 0 : std::uniform_int_distribution<int>(1, 3)(random_);
  for (int i = 0; i < items; ++i) {
    sim::SimItem item;
    const int entries = std::uniform_int_distribution<int>(1, 3)(random_);
    for (int e = 0; e < entries; ++e) {
      std::string type =
          kTypes[std::uniform_int_distribution<std::size_t>(0, kTypes.size() - 1)(random_)];
      if (std::any_of(item.begin(), item.end(),
                      [&](const auto& entry) { return entry.type == type; }))
        continue;
      const std::size_t length = percent(random_) < 3 ? 20'000 : percent(random_);
      // Now and then an owner lists a type it cannot supply: the snapshot must refuse it.
      if (percent(random_) < 2)
        item.push_back({std::move(type), std::nullopt});
      else
        item.push_back({std::move(type), randomBytes(length)});
    }
    contents.push_back(std::move(item));
  }
  return contents;
}

void SoakScene::afterRequest(std::string_view replyLine) {
  checkClipboard(replyLine);
  actAsUser();
}

void SoakScene::checkClipboard(std::string_view replyLine) {
  ++requestsChecked_;
  const bool delivered = desktop_.pasteboard.clearsByUs() != clearsBefore_;
  clearsBefore_ = desktop_.pasteboard.clearsByUs();
  if (delivered)
    ++deliveries_;
  if (foreignWrites_ == foreignWritesBefore_ &&
      replyLine.find("\"VERIFY_FAILED\"") != std::string_view::npos) {
    ++unexplainedVerifyFailures_;
  }
  foreignWritesBefore_ = foreignWrites_;

  const sim::SimContents& now = desktop_.pasteboard.contents();
  bool sound = sameContent(now, lastForeign_);
  if (!sound && requestRaced_) {
    // Our clear may have wiped the writer's content (the user's is then restored), or our
    // write may have landed behind it; the writer's items stay whole and first.
    sound = sameContent(now, beforeRequest_) || startsWith(now, lastForeign_);
  }
  if (requestRaced_)
    ++racedRequests_;
  if (!sound) {
    ++violations_;
    if (firstViolations_.size() < 10) {
      firstViolations_.push_back(std::string(replyLine.substr(0, 200)) + " clipboard " +
                                 describe(now) + " expected " + describe(lastForeign_));
    }
  }
  // From here on the clipboard as it is counts as the user's.
  lastForeign_ = now;
  beforeRequest_ = now;
  requestRaced_ = false;
  foreignWriteJustMade_ = false;

  // The simulation's own logs would grow for ever in a long run.
  keystrokes_ += desktop_.keyboard.posted.size();
  desktop_.keyboard.posted.clear();
  desktop_.accessibility.readLog.clear();
  desktop_.accessibility.writeLog.clear();
  desktop_.workspace.activationRequests.clear();
}

void SoakScene::actAsUser() {
  auto chance = [this](double p) { return std::bernoulli_distribution(p)(random_); };
  auto& accessibility = desktop_.accessibility;
  // Losses of trust and secure input last one request.
  if (!accessibility.trusted) {
    accessibility.trusted = true;
  } else if (chance(kTrustLossChance)) {
    accessibility.trusted = false;
    ++userActions_;
  }
  if (desktop_.keyboard.secureInput) {
    desktop_.keyboard.secureInput = false;
  } else if (chance(kSecureInputChance)) {
    desktop_.keyboard.secureInput = true;
    ++userActions_;
  }
  if (chance(kApplicationSwitchChance)) {
    const auto front = desktop_.workspace.frontmostApplication();
    desktop_.workspace.bringToFront(front && front->pid == kEditor ? kNotes : kEditor);
    ++userActions_;
  }
  const std::string text = accessibility.text(field_);
  const auto units = static_cast<std::int64_t>(common::utf16Length(text));
  if (text.size() > kFieldTextLimit) {
    accessibility.select(field_, TextRange{0, units});
    accessibility.insertText(field_, kFieldText);
    accessibility.select(field_, TextRange{6, 5});
    ++userActions_;
  } else if (chance(kSelectionMoveChance)) {
    const auto location = std::uniform_int_distribution<std::int64_t>(0, units)(random_);
    const auto length = std::uniform_int_distribution<std::int64_t>(0, units - location)(random_);
    accessibility.select(field_, TextRange{location, length});
    ++userActions_;
  }
}

common::Json SoakScene::report() const {
  return common::Json{{"requestsChecked", requestsChecked_},
                      {"deliveries", deliveries_},
                      {"foreignWrites", foreignWrites_},
                      {"racedRequests", racedRequests_},
                      {"unexplainedVerifyFailures", unexplainedVerifyFailures_},
                      {"keystrokes", keystrokes_ + desktop_.keyboard.posted.size()},
                      {"userActions", userActions_},
                      {"violations", violations_},
                      {"firstViolations", firstViolations_}};
}

}  // namespace caretlink::testing
