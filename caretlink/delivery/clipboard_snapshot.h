// Byte-exact copies of clipboard items, the comparison of a copy with the live clipboard, and
// the guarded restore that gives the user's clipboard back without ever overwriting what
// another process wrote meanwhile. Every decision compares change counts read afresh.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "caretlink/platform/pasteboard.h"

namespace caretlink {

// One item: type identifier to bytes. The map keeps no order of its own; every comparison
// is made per type.
using PasteboardItemData = std::map<std::string, Bytes>;
// The items in the clipboard's order; empty stands for an empty clipboard.
using PasteboardSnapshot = std::vector<PasteboardItemData>;

// The user's clipboard is held in memory in full while it is borrowed; this bounds it.
constexpr std::uint64_t kSnapshotByteLimit = 67'108'864;

enum class SnapshotFailure {
  kMissingData,  // an item lists a type whose bytes it cannot provide
  kTooLarge,     // the running total over all items passed the byte limit
};

struct SnapshotResult {
  std::optional<PasteboardSnapshot> snapshot;  // absent on failure
  SnapshotFailure failure = SnapshotFailure::kMissingData;
};

// Copies every type of every item, in order. The limit, when given, applies to the byte total
// of all items together.
SnapshotResult snapshotItems(const PasteboardItems& items,
                             std::optional<std::uint64_t> byteLimit = std::nullopt);

// True when the clipboard is still at the change count and holds the expected items in order
// with identical bytes for every expected type (extra live types are not looked at).
bool matchesClipboard(Pasteboard& pasteboard, const PasteboardSnapshot& expected,
                      std::int64_t changeCount);

// Puts the saved clipboard back while nobody else has written since this process's own clear
// (the write revision), and checks that it took. With requireWritten, the written items must
// still be on the clipboard exactly; they also let the restore go ahead when the count moved
// but the clipboard holds exactly those items (another write was overwritten by ours). False
// only when a restore was attempted and failed; another process's content always counts as
// success and stays.
bool restoreClipboard(Pasteboard& pasteboard, const PasteboardSnapshot& saved,
                      std::int64_t writeRevision, const PasteboardSnapshot& written,
                      bool requireWritten);

}  // namespace caretlink
