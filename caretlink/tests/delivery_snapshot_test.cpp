#include <gtest/gtest.h>

#include <memory>

#include "caretlink/delivery/clipboard_snapshot.h"
#include "caretlink/platform/sim/sim_pasteboard.h"

namespace caretlink {
namespace {

using sim::SimContents;
using sim::SimPasteboard;

std::shared_ptr<NewPasteboardItem> itemOf(
    std::initializer_list<std::pair<std::string, Bytes>> data) {
  auto item = std::make_shared<NewPasteboardItem>();
  for (const auto& [type, bytes] : data)
    item->setData(bytes, type);
  return item;
}

TEST(SnapshotItems, LimitAppliesToTheWholeClipboard) {
  constexpr std::uint64_t kHalf = kSnapshotByteLimit / 2;
  const PasteboardItems exact{itemOf({{"a", Bytes(kHalf, 'x')}}),
                              itemOf({{"b", Bytes(kHalf - 1, 'y')}, {"c", "z"}})};
  const auto copied = snapshotItems(exact, kSnapshotByteLimit);
  ASSERT_TRUE(copied.snapshot);
  EXPECT_EQ(copied.snapshot->at(1).at("c"), "z");

  const PasteboardItems oneMore{itemOf({{"a", Bytes(kHalf, 'x')}}),
                                itemOf({{"b", Bytes(kHalf, 'y')}, {"c", "z"}})};
  const auto refused = snapshotItems(oneMore, kSnapshotByteLimit);
  EXPECT_FALSE(refused.snapshot);
  EXPECT_EQ(refused.failure, SnapshotFailure::kTooLarge);
  // The items a transaction writes are copied without a limit.
  EXPECT_TRUE(snapshotItems(oneMore).snapshot);
}

TEST(SnapshotItems, ListedTypeWithoutDataFails) {
  SimPasteboard pasteboard;
  pasteboard.foreignWrite({{{"public.utf8-plain-text", Bytes("x")}, {"promised", std::nullopt}}});
  const auto copied = snapshotItems(*pasteboard.pasteboardItems(), kSnapshotByteLimit);
  EXPECT_FALSE(copied.snapshot);
  EXPECT_EQ(copied.failure, SnapshotFailure::kMissingData);
}

TEST(MatchesClipboard, ComparesRevisionOrderAndBytesButNotExtraTypes) {
  SimPasteboard pasteboard;
  pasteboard.foreignWrite({{{"t", Bytes("one")}, {"extra", Bytes("!")}}, {{"t", Bytes("two")}}});
  const std::int64_t revision = pasteboard.changeCount();
  const PasteboardSnapshot expected{{{"t", "one"}}, {{"t", "two"}}};
  EXPECT_TRUE(matchesClipboard(pasteboard, expected, revision));
  EXPECT_FALSE(matchesClipboard(pasteboard, expected, revision - 1));
  EXPECT_FALSE(matchesClipboard(pasteboard, {{{"t", "two"}}, {{"t", "one"}}}, revision));
  EXPECT_FALSE(matchesClipboard(pasteboard, {{{"t", "one"}}}, revision));
  EXPECT_FALSE(matchesClipboard(pasteboard, {{{"t", "one"}}, {{"t", "two"}, {"u", ""}}}, revision));

  // Another program writes while the bytes are being compared.
  pasteboard.onEvent = [&](SimPasteboard::Event event) {
    if (event == SimPasteboard::Event::DataRead)
      pasteboard.foreignWrite({{{"t", Bytes("one")}}, {{"t", Bytes("two")}}});
  };
  EXPECT_FALSE(matchesClipboard(pasteboard, expected, revision));
}

// The clipboard as the transaction leaves it right after its own write.
struct Borrowed {
  SimPasteboard pasteboard;
  PasteboardSnapshot saved;
  PasteboardSnapshot written{{{"public.utf8-plain-text", "pasted"}, {"marker", "ID"}}};
  std::int64_t writeRevision = 0;

  explicit Borrowed(SimContents user) {
    pasteboard.foreignWrite(user);
    saved = *snapshotItems(*pasteboard.pasteboardItems()).snapshot;
    writeRevision = pasteboard.clearContents();
    pasteboard.writeObjects({itemOf({{"public.utf8-plain-text", "pasted"}, {"marker", "ID"}})});
  }
  bool restore(bool requireWritten = true) {
    return restoreClipboard(pasteboard, saved, writeRevision, written, requireWritten);
  }
};

const SimContents kUser{{{"public.utf8-plain-text", Bytes("user")}, {"public.rtf", Bytes("{rtf}")}},
                        {{"public.png", Bytes("\x89PNG\0\1", 6)}}};

TEST(RestoreClipboard, PutsTheUserClipboardBackByteForByte) {
  Borrowed b(kUser);
  EXPECT_TRUE(b.restore());
  EXPECT_EQ(b.pasteboard.contents().size(), 2u);
  EXPECT_EQ(*snapshotItems(*b.pasteboard.pasteboardItems()).snapshot, b.saved);
}

TEST(RestoreClipboard, EmptyUserClipboardIsRestoredByTheClearAlone) {
  Borrowed b({});
  EXPECT_TRUE(b.restore());
  EXPECT_TRUE(b.pasteboard.contents().empty());
  EXPECT_EQ(b.pasteboard.writesByUs(), 1u);  // only the transaction's own write
}

TEST(RestoreClipboard, LeavesAnotherProgramsContentInPlace) {
  const SimContents theirs{{{"public.utf8-plain-text", Bytes("theirs")}}};
  // Before the restore starts, and at every step of it up to the final check.
  for (const auto event : {SimPasteboard::Event::ItemsRead, SimPasteboard::Event::DataRead,
                           SimPasteboard::Event::Cleared, SimPasteboard::Event::Written}) {
    Borrowed b(kUser);
    b.pasteboard.onEvent = [&, event, fired = false](SimPasteboard::Event e) mutable {
      if (e == event && !fired) {
        fired = true;
        b.pasteboard.foreignWrite(theirs);
      }
    };
    EXPECT_TRUE(b.restore()) << int(event);
    EXPECT_EQ(b.pasteboard.contents(), theirs) << int(event);
  }
}

TEST(RestoreClipboard, RequiresTheWrittenContentOnlyWhenAsked) {
  // Same revision, different bytes for a written type (the owner changed its own data).
  Borrowed b(kUser);
  b.written[0]["public.utf8-plain-text"] = "something else";
  const SimContents before = b.pasteboard.contents();
  EXPECT_TRUE(b.restore(true));
  EXPECT_EQ(b.pasteboard.contents(), before);

  // After a failed write the clipboard is restored whatever it holds.
  EXPECT_TRUE(b.restore(false));
  EXPECT_EQ(*snapshotItems(*b.pasteboard.pasteboardItems()).snapshot, b.saved);
}

TEST(RestoreClipboard, ReportsARestoreThatDidNotTake) {
  Borrowed extraType(kUser);
  extraType.pasteboard.extraTypeOnWrite = sim::SimEntry{"owner.added", Bytes("?")};
  EXPECT_FALSE(extraType.restore());

  Borrowed writeFails(kUser);
  writeFails.pasteboard.failWrites = true;
  EXPECT_FALSE(writeFails.restore());
  EXPECT_TRUE(writeFails.pasteboard.contents().empty());
}

}  // namespace
}  // namespace caretlink
