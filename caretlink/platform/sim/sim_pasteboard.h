// A clipboard shared with scripted "other processes": a change count that moves on every
// clear and write, items with ordered types, owners that cannot supply a type they list,
// writes that fail, and a hook at every operation where a foreign writer can step in.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "caretlink/platform/pasteboard.h"

namespace caretlink::sim {

struct SimEntry {
  std::string type;
  std::optional<Bytes> bytes;  // absent: listed, but the owner cannot supply it
  bool operator==(const SimEntry&) const = default;
};
using SimItem = std::vector<SimEntry>;
using SimContents = std::vector<SimItem>;

// Plain text, PNG and file URL identifiers of the simulated desktop.
const PasteboardTypes& simPasteboardTypes();

class SimPasteboard final : public Pasteboard {
 public:
  enum class Event { ChangeCountRead, ItemsRead, DataRead, Cleared, Written };

  // Called after each operation of this process; a test writes from here to play another
  // process that got in at exactly that moment.
  std::function<void(Event)> onEvent;
  bool failWrites = false;
  // How a write of this process meets content another process put there after our clear:
  // added after it, as AppKit does, or replacing it, as taking an X11 selection does.
  bool writeReplacesForeignContent = false;
  // Every item this process writes comes back with this extra type (some owners add one).
  std::optional<SimEntry> extraTypeOnWrite;

  // Another process replaces the clipboard.
  void foreignWrite(SimContents contents);
  const SimContents& contents() const { return contents_; }
  std::uint64_t clearsByUs() const { return clears_; }
  std::uint64_t writesByUs() const { return writes_; }

  std::int64_t changeCount() override;
  std::optional<PasteboardItems> pasteboardItems() override;
  std::int64_t clearContents() override;
  bool writeObjects(const NewPasteboardItems& items) override;
  const PasteboardTypes& types() const override { return simPasteboardTypes(); }

 private:
  void emit(Event event);

  std::int64_t changeCount_ = 1;
  SimContents contents_;
  std::uint64_t clears_ = 0;
  std::uint64_t writes_ = 0;
  int hookDepth_ = 0;
};

// A text item of the given bytes under the simulated plain-text type.
SimItem simTextItem(const std::string& text);

}  // namespace caretlink::sim
