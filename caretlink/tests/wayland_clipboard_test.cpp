// The data-control clipboard against the headless sway of scripts/with-wayland-desktop, with
// wl-copy / wl-paste and the test helper as the other programs of the session.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "caretlink/platform/wayland/wayland_clipboard.h"
#include "caretlink/tests/wayland_desktop.h"

namespace caretlink::testing {
namespace {

using Outcome = WaylandClipboard::Read::Outcome;

std::shared_ptr<const Bytes> share(std::string bytes) {
  return std::make_shared<const Bytes>(std::move(bytes));
}

// Bytes no text conversion would keep: NULs, CR LF, invalid UTF-8, a PNG signature.
std::string binaryBytes(std::size_t size) {
  std::string bytes("\x89PNG\r\n\x1a\n", 8);
  for (std::size_t i = 0; bytes.size() < size; ++i)
    bytes.push_back(static_cast<char>((i * 131 + i / 7) & 0xFF));
  return bytes;
}

class WaylandClipboardTest : public WaylandClipboardSessionTest {
 protected:
  // Starts an owner (wl-copy in the foreground, the helper) and waits until our count moved.
  std::unique_ptr<ChildProcess> foreignOwner(std::vector<std::string> argv,
                                             const std::string& input = "") {
    const auto before = clipboard->changeCount();
    auto child = std::make_unique<ChildProcess>(std::move(argv));
    if (!input.empty())
      child->write(input);
    child->closeInput();
    // A generous bound: a sanitized helper takes a while to load a large value.
    EXPECT_TRUE(session.pumpUntil([&] { return clipboard->changeCount() != before; }, 60))
        << "the other program did not take the selection";
    return child;
  }

  std::unique_ptr<ChildProcess> wlCopy(const std::string& text, const std::string& type = "") {
    std::vector<std::string> argv = {"/usr/bin/wl-copy", "--foreground"};
    if (!type.empty()) {
      argv.push_back("--type");
      argv.push_back(type);
    }
    return foreignOwner(argv, text);
  }
};

TEST_F(WaylandClipboardTest, CountsEveryOwnerChangeOnceOursIncluded) {
  // sway 1.7 (wlroots 0.15) has only the wlroots protocol.
  EXPECT_STREQ(clipboard->protocolName(), "zwlr-data-control-unstable-v1");
  const auto start = clipboard->changeCount();

  auto first = wlCopy("first");
  EXPECT_EQ(clipboard->changeCount(), start + 1);
  EXPECT_FALSE(clipboard->ownsSelection());

  const auto taken = clipboard->take({{"text/plain;charset=utf-8", share("ours")}});
  ASSERT_TRUE(taken.has_value());
  EXPECT_EQ(*taken, start + 2);
  session.pumpUntil([] { return false; }, 0.2);
  EXPECT_EQ(clipboard->changeCount(), start + 2) << "our own change came back and was counted";
  EXPECT_TRUE(clipboard->ownsSelection());
  EXPECT_EQ(session.paste("text/plain;charset=utf-8").output, "ours");

  // Replacing our own content does not move the count.
  ASSERT_TRUE(clipboard->replace({{"text/plain;charset=utf-8", share("ours, again")}}));
  EXPECT_EQ(clipboard->changeCount(), start + 2);
  EXPECT_EQ(session.paste("text/plain;charset=utf-8").output, "ours, again");

  auto second = wlCopy("second");
  EXPECT_EQ(clipboard->changeCount(), start + 3);
  EXPECT_FALSE(clipboard->ownsSelection());
  EXPECT_FALSE(clipboard->replace({{"text/plain", share("late")}}))
      << "replace must not take the selection back";
  EXPECT_EQ(session.paste("text/plain").output, "second");

  // A cleared selection is a change too, and leaves no types.
  EXPECT_EQ(session.run({"/usr/bin/wl-copy", "--clear"}).status, 0);
  EXPECT_TRUE(session.pumpUntil([&] { return clipboard->changeCount() == start + 4; }, 10));
  EXPECT_TRUE(clipboard->types().empty());
  EXPECT_EQ(clipboard->read("text/plain").outcome, Outcome::kGone);
}

TEST_F(WaylandClipboardTest, SnapshotAndRestoreAreByteExact) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> content;
  };
  const std::vector<Case> cases = {
      {"several types of another program",
       {{"text/plain;charset=utf-8", "caf\xC3\xA9\r\nline\0two"},
        {"image/png", binaryBytes(300'000)},  // more than a pipe holds at once
        {"text/html", "<b>bold</b>"},
        {"application/x-empty", ""}}},
      {"text as wl-copy offers it", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ChildProcess> owner;
    std::vector<std::unique_ptr<TempFile>> files;
    if (c.content.empty()) {
      owner = wlCopy("wl-copy text \xE2\x9C\x93");
    } else {
      std::vector<std::string> argv = {CARETLINK_WAYLAND_HELPER, "own"};
      for (const auto& [type, bytes] : c.content) {
        files.push_back(std::make_unique<TempFile>(bytes));
        argv.push_back(type);
        argv.push_back(files.back()->path());
      }
      owner = foreignOwner(argv);
    }

    // Snapshot: every type of the owner's offer, in its order.
    const std::vector<std::string> types = clipboard->types();
    ASSERT_FALSE(types.empty());
    std::vector<ClipboardEntry> snapshot;
    for (const std::string& type : types) {
      auto read = clipboard->read(type);
      ASSERT_EQ(read.outcome, Outcome::kData) << type;
      snapshot.push_back({type, share(read.bytes)});
    }
    if (!c.content.empty()) {
      ASSERT_EQ(snapshot.size(), c.content.size());
      for (std::size_t i = 0; i < snapshot.size(); ++i) {
        EXPECT_EQ(snapshot[i].mimeType, c.content[i].first);
        EXPECT_EQ(*snapshot[i].bytes, c.content[i].second) << snapshot[i].mimeType;
      }
    } else {
      EXPECT_GE(snapshot.size(), 2u) << "wl-copy offers text under several names";
    }

    // Someone else writes; the restore puts every type back exactly.
    auto other = wlCopy("something else");
    ASSERT_TRUE(clipboard->take(snapshot).has_value());
    EXPECT_EQ(clipboard->types(), types);
    for (const ClipboardEntry& entry : snapshot)
      EXPECT_EQ(session.paste(entry.mimeType).output, *entry.bytes) << entry.mimeType;
  }
}

TEST_F(WaylandClipboardTest, ReadsGiveUpOnSilentAndOversizedOwners) {
  {
    auto silent = foreignOwner({CARETLINK_WAYLAND_HELPER, "silent", "text/plain"});
    EXPECT_EQ(clipboard->read("text/plain").outcome, Outcome::kNoAnswer);
  }
  {
    // One byte over the limit: abandoned, nothing kept.
    TempFile big(std::string(WaylandClipboard::kMaxItemBytes + 1, 'x'));
    auto owner =
        foreignOwner({CARETLINK_WAYLAND_HELPER, "own", "application/octet-stream", big.path()});
    const auto read = clipboard->read("application/octet-stream");
    EXPECT_EQ(read.outcome, Outcome::kTooLarge);
    EXPECT_TRUE(read.bytes.empty());
  }
}

TEST_F(WaylandClipboardTest, LeavesThePrimarySelectionAlone) {
  EXPECT_EQ(session.run({"/usr/bin/wl-copy", "--primary"}, "primary text").status, 0);
  session.pumpUntil([] { return false; }, 0.2);
  const auto before = clipboard->changeCount();
  EXPECT_EQ(session.run({"/usr/bin/wl-copy", "--primary"}, "primary, changed").status, 0);
  session.pumpUntil([] { return false; }, 0.2);
  EXPECT_EQ(clipboard->changeCount(), before) << "a primary selection change is not counted";

  ASSERT_TRUE(clipboard->take({{"text/plain", share("clipboard")}}).has_value());
  EXPECT_EQ(session.paste("text/plain", /*primary=*/true).output, "primary, changed");
  EXPECT_EQ(session.paste("text/plain").output, "clipboard");
}

}  // namespace
}  // namespace caretlink::testing
