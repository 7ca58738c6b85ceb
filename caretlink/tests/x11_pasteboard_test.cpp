// The pasteboard port on the real X11 CLIPBOARD, against real clients (xclip, the test helper)
// on the private desktop of scripts/with-desktop.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "caretlink/delivery/clipboard_snapshot.h"
#include "caretlink/tests/x11_desktop.h"

namespace caretlink::testing {
namespace {

const std::string kMarker(kOperationMarkerType);

std::set<std::string> lines(const std::string& text) {
  std::set<std::string> result;
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    result.insert(text.substr(start, end - start));
    start = end + 1;
  }
  return result;
}

TEST(X11Pasteboard, ForeignWritesMoveTheCountOurWritesDoNot) {
  CARETLINK_SKIP_WITHOUT_DISPLAY();
  X11Desktop d;
  ASSERT_TRUE(d.connection);
  const auto start = d.pasteboard->changeCount();
  auto xclip = d.xclipOwns("UTF8_STRING", "from xclip");
  const auto afterForeign = d.pasteboard->changeCount();
  EXPECT_NE(afterForeign, start);

  const auto cleared = d.pasteboard->clearContents();
  EXPECT_NE(cleared, afterForeign);
  EXPECT_EQ(d.pasteboard->changeCount(), cleared);
  ASSERT_TRUE(d.pasteboard->writeObjects({item({{"UTF8_STRING", "ours"}})}));
  // Our own ownership change comes back through XFixes and is not counted again.
  d.pump(0.2);
  EXPECT_EQ(d.pasteboard->changeCount(), cleared);
  EXPECT_EQ(d.readClipboard("UTF8_STRING").output, "ours");
  EXPECT_EQ(d.pasteboard->changeCount(), cleared);
  // xclip lost the selection and ended by itself.
  EXPECT_EQ(xclip->waitForExit(std::chrono::seconds(2)), 0);

  auto again = d.xclipOwns("UTF8_STRING", "second");
  EXPECT_NE(d.pasteboard->changeCount(), cleared);
  // We no longer own it: writing into the lost ownership fails.
  EXPECT_FALSE(d.pasteboard->writeObjects({item({{"UTF8_STRING", "late"}})}));
}

TEST(X11Pasteboard, ReadsEveryTargetOfAForeignOwner) {
  CARETLINK_SKIP_WITHOUT_DISPLAY();
  X11Desktop d;
  const std::string png = pngLikeBytes();
  TempFile image(png), text("plain words"), html("<b>bold</b>");
  auto owner = d.helper({"owner", "image/png=" + image.path(), "UTF8_STRING=" + text.path(),
                         "text/html=" + html.path()});
  const auto items = d.pasteboard->pasteboardItems();
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 1u);
  const auto types = items->front()->types();
  EXPECT_EQ(std::set<std::string>(types.begin(), types.end()),
            (std::set<std::string>{"image/png", "UTF8_STRING", "text/html"}));
  EXPECT_EQ(items->front()->dataForType("image/png"), png);
  EXPECT_EQ(items->front()->dataForType("UTF8_STRING"), "plain words");
  EXPECT_EQ(items->front()->dataForType("text/html"), "<b>bold</b>");
  EXPECT_EQ(items->front()->dataForType("image/jpeg"), std::nullopt);
}

TEST(X11Pasteboard, ReadsAnImageThatXclipOwns) {
  CARETLINK_SKIP_WITHOUT_DISPLAY();
  X11Desktop d;
  const std::string png = pngLikeBytes();
  TempFile image(png);
  auto xclip = d.foreignWrite({"/usr/bin/xclip", "-quiet", "-selection", "clipboard", "-t",
                               "image/png", "-i", image.path()});
  const auto snapshot = snapshotItems(d.pasteboard->pasteboardItems().value_or(PasteboardItems{}),
                                      kSnapshotByteLimit);
  ASSERT_TRUE(snapshot.snapshot);
  EXPECT_EQ(*snapshot.snapshot, (PasteboardSnapshot{{{"image/png", png}}}));
}

TEST(X11Pasteboard, LargeValuesTravelInIncrementsBothWays) {
  CARETLINK_SKIP_WITHOUT_DISPLAY();
  X11Desktop d;
  const std::string type = "application/x-caretlink-test";
  // Above xclip's one-request limit on this server, so xclip sends it with INCR; above ours,
  // so we do too.
  const std::string theirs = randomBytes(3 << 20, 1);
  auto xclip = d.xclipOwns(type, theirs);
  const auto items = d.pasteboard->pasteboardItems();
  ASSERT_TRUE(items && items->size() == 1);
  const auto read = items->front()->dataForType(type);
  ASSERT_TRUE(read);
  EXPECT_TRUE(*read == theirs) << "read " << read->size() << " bytes";

  const std::string ours = randomBytes((3 << 20) + 17, 2);
  d.pasteboard->changeCount();
  d.pasteboard->clearContents();
  ASSERT_TRUE(d.pasteboard->writeObjects({item({{type, ours}})}));
  const auto out = d.readClipboard(type);
  EXPECT_EQ(out.status, 0);
  EXPECT_TRUE(out.output == ours) << "xclip read " << out.output.size() << " bytes";
}

TEST(X11Pasteboard, ServesOurItemsToOtherPrograms) {
  CARETLINK_SKIP_WITHOUT_DISPLAY();
  X11Desktop d;
  const std::string text = "h\xC3\xA9llo \xE2\x9C\x93";  // "héllo ✓"
  d.pasteboard->changeCount();
  d.pasteboard->clearContents();
  ASSERT_TRUE(d.pasteboard->writeObjects({item({{"UTF8_STRING", text}, {kMarker, "ID-1"}})}));
  EXPECT_EQ(lines(d.readClipboard("TARGETS").output),
            (std::set<std::string>{"TARGETS", "TIMESTAMP", "MULTIPLE", "UTF8_STRING", kMarker,
                                   "text/plain;charset=utf-8", "TEXT", "STRING"}));
  EXPECT_EQ(d.readClipboard("UTF8_STRING").output, text);
  EXPECT_EQ(d.readClipboard("text/plain;charset=utf-8").output, text);
  EXPECT_EQ(d.readClipboard("STRING").output, "h\xE9llo ?");
  EXPECT_EQ(d.readClipboard(kMarker).output, "ID-1");
  EXPECT_NE(d.readClipboard("image/png").status, 0);

  // GTK turns carriage returns into line feeds when it reads the MIME name, so a text that has
  // one goes out under the X11 names only.
  const std::string withReturns = "one\r\ntwo\rthree";
  d.pasteboard->changeCount();
  d.pasteboard->clearContents();
  ASSERT_TRUE(
      d.pasteboard->writeObjects({item({{"UTF8_STRING", withReturns}, {kMarker, "ID-CR"}})}));
  EXPECT_EQ(lines(d.readClipboard("TARGETS").output).count("text/plain;charset=utf-8"), 0u);
  EXPECT_EQ(d.readClipboard("UTF8_STRING").output, withReturns);
  EXPECT_EQ(d.readClipboard("TEXT").output, withReturns);

  const std::string png = pngLikeBytes();
  d.pasteboard->changeCount();
  d.pasteboard->clearContents();
  ASSERT_TRUE(d.pasteboard->writeObjects({item({{"image/png", png}, {kMarker, "ID-2"}})}));
  EXPECT_EQ(d.readClipboard("image/png").output, png);

  // Files: one item per file, as the logic writes them; one list for other programs.
  d.pasteboard->changeCount();
  d.pasteboard->clearContents();
  const NewPasteboardItems files = {item({{"text/uri-list", "file:///tmp/a"}, {kMarker, "ID-3"}}),
                                    item({{"text/uri-list", "file:///tmp/b"}, {kMarker, "ID-3"}})};
  ASSERT_TRUE(d.pasteboard->writeObjects(files));
  EXPECT_EQ(d.readClipboard("text/uri-list").output, "file:///tmp/a\r\nfile:///tmp/b");
  EXPECT_EQ(d.readClipboard("x-special/gnome-copied-files").output,
            "copy\nfile:///tmp/a\nfile:///tmp/b");
  // The logic sees exactly the items it wrote.
  const auto items = d.pasteboard->pasteboardItems();
  ASSERT_TRUE(items && items->size() == 2);
  EXPECT_EQ((*items)[1]->types(), (std::vector<std::string>{"text/uri-list", kMarker}));
  EXPECT_EQ((*items)[1]->dataForType("text/uri-list"), "file:///tmp/b");
}

TEST(X11Pasteboard, RestoresAForeignMultiTypeClipboardByteForByte) {
  CARETLINK_SKIP_WITHOUT_DISPLAY();
  X11Desktop d;
  const std::string png = pngLikeBytes();
  TempFile image(png), text("user's text"), html("<i>user</i>");
  auto owner = d.helper({"owner", "image/png=" + image.path(), "UTF8_STRING=" + text.path(),
                         "text/html=" + html.path()});

  // What a paste transaction does: save, clear, write, restore.
  d.pasteboard->changeCount();
  const auto saved = snapshotItems(d.pasteboard->pasteboardItems().value_or(PasteboardItems{}),
                                   kSnapshotByteLimit);
  ASSERT_TRUE(saved.snapshot);
  const NewPasteboardItems ours = {item({{"UTF8_STRING", "pasted"}, {kMarker, "ID"}})};
  const auto written = snapshotItems(PasteboardItems(ours.begin(), ours.end())).snapshot;
  const auto writeRevision = d.pasteboard->clearContents();
  ASSERT_EQ(d.pasteboard->changeCount(), writeRevision);
  ASSERT_TRUE(d.pasteboard->writeObjects(ours));
  EXPECT_EQ(d.readClipboard("UTF8_STRING").output, "pasted");
  EXPECT_TRUE(restoreClipboard(*d.pasteboard, *saved.snapshot, writeRevision, *written, true));

  // The helper that owned it is gone: the content now lives in our process.
  owner.reset();
  EXPECT_EQ(d.readClipboard("image/png").output, png);
  EXPECT_EQ(d.readClipboard("UTF8_STRING").output, "user's text");
  EXPECT_EQ(d.readClipboard("text/html").output, "<i>user</i>");
  EXPECT_EQ(lines(d.readClipboard("TARGETS").output),
            (std::set<std::string>{"TARGETS", "TIMESTAMP", "MULTIPLE", "image/png", "UTF8_STRING",
                                   "text/html"}));
}

TEST(X11Pasteboard, AForeignWriteBeforeTheRestoreStays) {
  CARETLINK_SKIP_WITHOUT_DISPLAY();
  X11Desktop d;
  auto user = d.xclipOwns("UTF8_STRING", "user");
  d.pasteboard->changeCount();
  const auto saved = snapshotItems(d.pasteboard->pasteboardItems().value_or(PasteboardItems{}),
                                   kSnapshotByteLimit);
  ASSERT_TRUE(saved.snapshot);
  const NewPasteboardItems ours = {item({{"UTF8_STRING", "pasted"}, {kMarker, "ID"}})};
  const auto written = snapshotItems(PasteboardItems(ours.begin(), ours.end())).snapshot;
  const auto writeRevision = d.pasteboard->clearContents();
  ASSERT_TRUE(d.pasteboard->writeObjects(ours));
  auto other = d.xclipOwns("UTF8_STRING", "another program");
  EXPECT_TRUE(restoreClipboard(*d.pasteboard, *saved.snapshot, writeRevision, *written, true));
  EXPECT_EQ(d.readClipboard("UTF8_STRING").output, "another program");
}

TEST(X11Pasteboard, ClearLeavesAloneWhatTheCallerHasNotSeen) {
  CARETLINK_SKIP_WITHOUT_DISPLAY();
  X11Desktop d;
  const auto seen = d.pasteboard->changeCount();
  // Another program writes; its event reaches us only inside clearContents.
  auto xclip = std::make_unique<ChildProcess>(
      std::vector<std::string>{"/usr/bin/xclip", "-quiet", "-selection", "clipboard", "-i"});
  xclip->write("unseen");
  xclip->closeInput();
  ::usleep(300000);
  const auto cleared = d.pasteboard->clearContents();
  EXPECT_NE(d.pasteboard->changeCount(), cleared);
  EXPECT_NE(d.pasteboard->changeCount(), seen);
  EXPECT_EQ(d.readClipboard("UTF8_STRING").output, "unseen");
}

TEST(X11Pasteboard, AnOwnerThatNeverAnswersFailsTheSnapshotInTime) {
  CARETLINK_SKIP_WITHOUT_DISPLAY();
  X11Desktop d;
  auto owner = d.helper({"silent-owner"});
  const double start = d.loop.uptime();
  const auto items = d.pasteboard->pasteboardItems();
  ASSERT_TRUE(items && items->size() == 1);
  const auto snapshot = snapshotItems(*items, kSnapshotByteLimit);
  EXPECT_FALSE(snapshot.snapshot);
  EXPECT_LT(d.loop.uptime() - start, 2.5);
}

TEST(X11Pasteboard, AnOwnerThatVanishesMidRequestIsNotWaitedFor) {
  CARETLINK_SKIP_WITHOUT_DISPLAY();
  X11Desktop d;
  auto owner = d.helper({"silent-owner"});
  const pid_t pid = owner->pid();
  // The owner dies while we wait for its answer.
  std::thread killer([pid] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(pid, SIGKILL);
  });
  const double start = d.loop.uptime();
  const auto snapshot = snapshotItems(d.pasteboard->pasteboardItems().value_or(PasteboardItems{}),
                                      kSnapshotByteLimit);
  const double elapsed = d.loop.uptime() - start;
  killer.join();
  EXPECT_FALSE(snapshot.snapshot);
  EXPECT_LT(elapsed, X11SelectionRequestor::kAnswerSeconds * 0.9);
}

TEST(X11Pasteboard, TargetsTheOwnerRefusesAreNotOffered) {
  CARETLINK_SKIP_WITHOUT_DISPLAY();
  X11Desktop d;
  TempFile text("kept");
  auto owner = d.helper({"owner", "UTF8_STRING=" + text.path(), "refuse:image/png"});
  const auto snapshot = snapshotItems(d.pasteboard->pasteboardItems().value_or(PasteboardItems{}),
                                      kSnapshotByteLimit);
  ASSERT_TRUE(snapshot.snapshot);
  EXPECT_EQ(*snapshot.snapshot, (PasteboardSnapshot{{{"UTF8_STRING", "kept"}}}));
}

TEST(X11Pasteboard, AnEmptyClipboardHasNoItems) {
  CARETLINK_SKIP_WITHOUT_DISPLAY();
  X11Desktop d;
  auto owner = d.helper({"owner"});
  owner.reset();  // its window goes with it, and the clipboard has no owner
  EXPECT_TRUE(d.pumpUntil([&] {
    const auto items = d.pasteboard->pasteboardItems();
    return items && items->empty();
  }));
}

TEST(X11Pasteboard, HandsOurContentToTheClipboardManagerBeforeExit) {
  CARETLINK_SKIP_WITHOUT_DISPLAY();
  const std::string png = pngLikeBytes();
  auto d = std::make_unique<X11Desktop>();
  auto manager = d->helper({"clipboard-manager"});
  d->pasteboard->changeCount();
  d->pasteboard->clearContents();
  ASSERT_TRUE(
      d->pasteboard->writeObjects({item({{"UTF8_STRING", "keep me"}, {"image/png", png}})}));
  EXPECT_TRUE(d->pasteboard->handOffToClipboardManager(1.0));
  d.reset();  // our connection closes, as at exit
  EXPECT_TRUE(manager->readLines(2, std::chrono::seconds(2)).find("saved 2") != std::string::npos);
  X11Desktop after;
  EXPECT_EQ(after.readClipboard("UTF8_STRING").output, "keep me");
  EXPECT_EQ(after.readClipboard("image/png").output, png);
}

TEST(X11Pasteboard, NoClipboardManagerMeansNoWait) {
  CARETLINK_SKIP_WITHOUT_DISPLAY();
  X11Desktop d;
  d.pasteboard->changeCount();
  d.pasteboard->clearContents();
  ASSERT_TRUE(d.pasteboard->writeObjects({item({{"UTF8_STRING", "x"}})}));
  const double start = d.loop.uptime();
  EXPECT_FALSE(d.pasteboard->handOffToClipboardManager(1.0));
  EXPECT_LT(d.loop.uptime() - start, 0.5);
}

}  // namespace
}  // namespace caretlink::testing
