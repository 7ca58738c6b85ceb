#include "caretlink/delivery/clipboard_snapshot.h"

#include <memory>
#include <set>

namespace caretlink {

SnapshotResult snapshotItems(const PasteboardItems& items, std::optional<std::uint64_t> byteLimit) {
  PasteboardSnapshot snapshot;
  std::uint64_t total = 0;
  for (const auto& item : items) {
    PasteboardItemData data;
    for (const auto& type : item->types()) {
      auto bytes = item->dataForType(type);
      if (!bytes)
        return {std::nullopt, SnapshotFailure::kMissingData};
      total += bytes->size();
      if (byteLimit && total > *byteLimit)
        return {std::nullopt, SnapshotFailure::kTooLarge};
      data[type] = std::move(*bytes);
    }
    snapshot.push_back(std::move(data));
  }
  return {std::move(snapshot), SnapshotFailure::kMissingData};
}

namespace {

PasteboardItems liveItems(Pasteboard& pasteboard) {
  return pasteboard.pasteboardItems().value_or(PasteboardItems{});
}

}  // namespace

bool matchesClipboard(Pasteboard& pasteboard, const PasteboardSnapshot& expected,
                      std::int64_t changeCount) {
  if (pasteboard.changeCount() != changeCount)
    return false;
  const PasteboardItems live = liveItems(pasteboard);
  if (live.size() != expected.size())
    return false;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    for (const auto& [type, bytes] : expected[i]) {
      if (pasteboard.changeCount() != changeCount)
        return false;
      const auto liveBytes = live[i]->dataForType(type);
      if (!liveBytes || *liveBytes != bytes)
        return false;
    }
  }
  return pasteboard.changeCount() == changeCount;
}

namespace {

// Each restored item must offer exactly the saved types and bytes. Returns absent when
// another process wrote during the check (its content then counts as success).
std::optional<bool> restoredAsSaved(Pasteboard& pasteboard, const PasteboardSnapshot& saved,
                                    std::int64_t restoreRevision) {
  const PasteboardItems live = liveItems(pasteboard);
  if (live.size() != saved.size())
    return false;
  bool same = true;
  for (std::size_t i = 0; i < saved.size(); ++i) {
    if (pasteboard.changeCount() != restoreRevision)
      return std::nullopt;
    const auto liveTypes = live[i]->types();
    std::set<std::string> types(liveTypes.begin(), liveTypes.end());
    std::set<std::string> savedTypes;
    for (const auto& entry : saved[i])
      savedTypes.insert(entry.first);
    if (types != savedTypes)
      return false;
    for (const auto& [type, bytes] : saved[i]) {
      if (pasteboard.changeCount() != restoreRevision)
        return std::nullopt;
      const auto liveBytes = live[i]->dataForType(type);
      if (!liveBytes || *liveBytes != bytes) {
        same = false;
        break;
      }
    }
  }
  return same;
}

}  // namespace

bool restoreClipboard(Pasteboard& pasteboard, const PasteboardSnapshot& saved,
                      std::int64_t writeRevision, const PasteboardSnapshot& written,
                      bool requireWritten) {
  // A moved count means someone wrote after our clear, usually after our write too, and that
  // content stays. But a write that landed between the clear and our own write was overwritten
  // by it (on X11 the owner change is only seen when its event arrives): the clipboard then
  // holds exactly this transaction's items, operation id and all, nothing of the other program
  // is left, and the user's content goes back rather than our transient one staying.
  const std::int64_t current = pasteboard.changeCount();
  if (current != writeRevision && !requireWritten)
    return true;
  if (requireWritten && !matchesClipboard(pasteboard, written, current))
    return true;
  writeRevision = current;
  if (pasteboard.changeCount() != writeRevision)
    return true;

  NewPasteboardItems rebuilt;
  for (const auto& item : saved) {
    auto fresh = std::make_shared<NewPasteboardItem>();
    for (const auto& [type, bytes] : item)
      fresh->setData(bytes, type);
    rebuilt.push_back(std::move(fresh));
  }
  if (pasteboard.changeCount() != writeRevision)
    return true;

  const std::int64_t restoreRevision = pasteboard.clearContents();
  if (pasteboard.changeCount() != restoreRevision)
    return true;
  // An empty user clipboard is restored by the clear alone.
  if (!rebuilt.empty() && !pasteboard.writeObjects(rebuilt))
    return false;
  if (pasteboard.changeCount() != restoreRevision)
    return true;

  const auto verified = restoredAsSaved(pasteboard, saved, restoreRevision);
  if (!verified)
    return true;
  return *verified || pasteboard.changeCount() != restoreRevision;
}

}  // namespace caretlink
