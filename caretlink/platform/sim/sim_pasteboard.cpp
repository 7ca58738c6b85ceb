#include "caretlink/platform/sim/sim_pasteboard.h"

#include <memory>

namespace caretlink::sim {
namespace {

// The owner keeps serving what it offered when the item was listed, as a real owner does
// while its content is still the clipboard's.
class SimLiveItem final : public PasteboardItem {
 public:
  SimLiveItem(SimItem item, std::function<void()> onRead)
      : item_(std::move(item)), onRead_(std::move(onRead)) {}
  std::vector<std::string> types() const override {
    std::vector<std::string> types;
    for (const auto& entry : item_)
      types.push_back(entry.type);
    return types;
  }
  std::optional<Bytes> dataForType(const std::string& type) const override {
    onRead_();
    for (const auto& entry : item_) {
      if (entry.type == type)
        return entry.bytes;
    }
    return std::nullopt;
  }

 private:
  SimItem item_;
  std::function<void()> onRead_;
};

}  // namespace

const PasteboardTypes& simPasteboardTypes() {
  static const PasteboardTypes types{"public.utf8-plain-text", "public.png", "public.file-url"};
  return types;
}

SimItem simTextItem(const std::string& text) {
  return SimItem{SimEntry{simPasteboardTypes().plainText, text}};
}

void SimPasteboard::emit(Event event) {
  // A foreign writer acting inside the hook does not retrigger it.
  if (!onEvent || hookDepth_ > 0)
    return;
  ++hookDepth_;
  onEvent(event);
  --hookDepth_;
}

void SimPasteboard::foreignWrite(SimContents contents) {
  contents_ = std::move(contents);
  ++changeCount_;
}

std::int64_t SimPasteboard::changeCount() {
  const std::int64_t value = changeCount_;
  emit(Event::ChangeCountRead);
  return value;
}

std::optional<PasteboardItems> SimPasteboard::pasteboardItems() {
  PasteboardItems items;
  for (const auto& item : contents_) {
    items.push_back(std::make_shared<SimLiveItem>(item, [this] { emit(Event::DataRead); }));
  }
  emit(Event::ItemsRead);
  return items;
}

std::int64_t SimPasteboard::clearContents() {
  contents_.clear();
  ++clears_;
  const std::int64_t value = ++changeCount_;
  emit(Event::Cleared);
  return value;
}

bool SimPasteboard::writeObjects(const NewPasteboardItems& items) {
  if (failWrites)
    return false;
  if (writeReplacesForeignContent)
    contents_.clear();
  for (const auto& item : items) {
    SimItem written;
    for (const auto& type : item->types())
      written.push_back({type, item->dataForType(type)});
    if (extraTypeOnWrite)
      written.push_back(*extraTypeOnWrite);
    contents_.push_back(std::move(written));
  }
  // Writing after our own clear keeps the revision the clear produced: only a clear (ours,
  // or another process's clear-and-write) moves it.
  ++writes_;
  emit(Event::Written);
  return true;
}

}  // namespace caretlink::sim
