// Which inputs caretlink takes as a target on a real desktop, and what each delivery command
// puts there: a password entry never, a target forgotten once the user moves on to another
// application, a caret in a one-line entry, and images and files into an application that
// accepts them. Through caretlink's JSON protocol, against GTK applications.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "caretlink/tests/x11_end_to_end_scene.h"
#include "common/json.h"

namespace caretlink::testing {
namespace {

using common::Json;

// A GTK window whose entry flattens pasted line breaks and whose text view accepts images and
// file lists, printing what it received (fixtures/gtk_paste_target.py).
std::vector<std::string> pasteTarget(const std::string& focus, const std::string& text) {
  const auto script = std::filesystem::path(CARETLINK_TEST_FIXTURES) / "gtk_paste_target.py";
  return {"/usr/bin/python3", script.string(), focus, text};
}

Json failure(const std::string& code) {
  return Json{{"ok", false}, {"code", code}};
}

TEST(X11EndToEnd, APasswordEntryIsNoTargetAndNothingIsPastedIntoIt) {
  CARETLINK_SKIP_WITHOUT_DISPLAY();
  Scene s;
  ASSERT_TRUE(s.open({"/usr/bin/zenity", "--entry", "--hide-text", "--entry-text=secret"}));
  Bridge bridge(s.d);
  bridge.request({{"command", "configure"}, {"hostPid", ::getpid()}});
  // Until GTK has focused the entry, another element of the dialog (or none) is focused, and
  // that one may be pasted into by hand.
  const Json observed =
      bridge.observeUntil([](const Json& reply) { return !reply.contains("manualPastePid"); });
  EXPECT_EQ(observed["error"], "UNSUPPORTED_TARGET") << *common::toCompactJson(observed);
  EXPECT_EQ(observed["hasTarget"], false);
  for (const char* key : {"manualPastePid", "compatibleInputId", "focusedInput", "selection"})
    EXPECT_FALSE(observed.contains(key)) << key;

  const auto clipboardBefore = s.d.pasteboard->changeCount();
  const Json attempts[] = {
      Json{{"command", "paste"}, {"text", "leaked"}},
      Json{{"command", "paste-media"}, {"kind", "image"}, {"data", kTinyPngBase64}},
      Json{{"command", "paste-manual"},
           {"expectedPid", s.editor->pid()},
           {"kind", "text"},
           {"text", "leaked"}},
  };
  const char* codes[] = {"NO_TARGET", "NO_TARGET", "READ_ONLY_TARGET"};
  for (std::size_t i = 0; i < std::size(attempts); ++i)
    EXPECT_EQ(bridge.request(attempts[i]), failure(codes[i])) << attempts[i]["command"];
  // The clipboard was never borrowed: still the user's image, from its first owner.
  EXPECT_EQ(s.d.pasteboard->changeCount(), clipboardBefore);
  EXPECT_EQ(s.d.readClipboard("image/png").output, s.png);
  s.d.run({"/usr/bin/xdotool", "key", "Return"});
  EXPECT_TRUE(s.editorPrinted("secret")) << s.editor->output();
  EXPECT_EQ(bridge.close(), 0);
}

TEST(X11EndToEnd, SwitchingToAThirdApplicationForgetsTheTarget) {
  CARETLINK_SKIP_WITHOUT_DISPLAY();
  Scene s;
  ASSERT_TRUE(s.open({"/usr/bin/zenity", "--entry", "--entry-text=hello world"}));
  Bridge bridge(s.d);
  bridge.request({{"command", "configure"}, {"hostPid", ::getpid()}});
  const Json observed = bridge.observeUntil("selection");
  ASSERT_TRUE(observed.contains("selection")) << *common::toCompactJson(observed);

  ChildProcess third({"/usr/bin/zenity", "--info", "--title=third", "--text=another application"});
  ASSERT_TRUE(s.d.pumpUntil([&] { return frontPid(s.d) == third.pid(); }));
  // caretlink hears of the activation on its own connection, a moment after we do.
  EXPECT_TRUE(s.d.pumpUntil([&] {
    return bridge.request({{"command", "status"}})["hasTarget"] == false;
  }));
  const auto clipboardBefore = s.d.pasteboard->changeCount();
  EXPECT_EQ(
      bridge.request(
          {{"command", "paste"}, {"text", "verified"}, {"token", observed["selection"]["token"]}}),
      failure("NO_TARGET"));
  // Nothing brought the editor back or borrowed the clipboard.
  EXPECT_EQ(frontPid(s.d), third.pid());
  EXPECT_EQ(s.d.pasteboard->changeCount(), clipboardBefore);
  EXPECT_EQ(bridge.close(), 0);
}

// A caret is captured as the focused input, and a text of several lines pasted there is
// confirmed whether the entry keeps its line breaks or turns them into spaces.
TEST(X11EndToEnd, AMultiLinePasteAtACaretInAOneLineEntryIsConfirmed) {
  CARETLINK_SKIP_WITHOUT_DISPLAY();
  const std::string pasted = " one\ntwo\r\nthree";
  struct OneLineEntry {
    const char* what;
    std::vector<std::string> app;
    std::string landed;  // the entry's text afterwards
  };
  const OneLineEntry entries[] = {
      {"a GTK entry keeps the line breaks",
       {"/usr/bin/zenity", "--entry", "--entry-text=hello"},
       "hello one\ntwo\r\nthree"},
      {"an entry that flattens them, as browsers' one-line fields do",
       pasteTarget("entry", "hello"), "hello one two three"},
  };
  for (const auto& entry : entries) {
    SCOPED_TRACE(entry.what);
    Scene s;
    ASSERT_TRUE(s.open(entry.app));
    Bridge bridge(s.d);
    bridge.request({{"command", "configure"}, {"hostPid", ::getpid()}});
    // zenity selects the whole text when the entry takes focus; End leaves the caret.
    const Json observed = bridge.observeUntil("focusedInput", [&] {
      s.d.run({"/usr/bin/xdotool", "key", "End"});
    });
    ASSERT_TRUE(observed.contains("focusedInput")) << *common::toCompactJson(observed);
    EXPECT_FALSE(observed.contains("selection"));
    EXPECT_EQ(observed["hasTarget"], true);
    EXPECT_EQ(observed["focusedInput"]["pid"], s.editor->pid());
    EXPECT_EQ(observed["focusedInput"]["id"].get<std::string>().size(), 36u);

    const Json reply = bridge.request({{"command", "paste"},
                                       {"text", pasted},
                                       {"focusedInputId", observed["focusedInput"]["id"]}});
    EXPECT_EQ(
        reply,
        (Json{{"ok", true}, {"verified", true}, {"appName", observed["focusedInput"]["appName"]}}));
    s.expectUserClipboardBack();
    s.d.run({"/usr/bin/xdotool", "key", "Return"});
    EXPECT_TRUE(s.editorPrinted(entry.landed)) << *common::toCompactJson(Json(s.editor->output()));
    EXPECT_EQ(bridge.close(), 0);
  }
}

// An image and a list of files reach a text view that accepts them, through the captured target
// and by hand into the focused input; the user's clipboard comes back afterwards.
TEST(X11EndToEnd, ImagesAndFilesArriveInAnApplicationThatAcceptsThem) {
  CARETLINK_SKIP_WITHOUT_DISPLAY();
  const TempFile first("first file");
  const TempFile second("second file");
  const std::string firstUrl = "file://" + first.path();
  const std::string secondUrl = "file://" + second.path();
  struct Delivery {
    Json request;
    std::string received;  // what the application printed
  };
  const Delivery deliveries[] = {
      {Json{{"command", "paste-media"}, {"kind", "image"}, {"data", kTinyPngBase64}},
       std::string("image ") + kTinyPngBase64},
      {Json{{"command", "paste-media"},
            {"kind", "files"},
            {"urls", Json::array({firstUrl, secondUrl})}},
       "files " + firstUrl + " " + secondUrl},
      {Json{{"command", "paste-manual"}, {"kind", "image"}, {"data", kTinyPngBase64}},
       std::string("image ") + kTinyPngBase64},
      {Json{{"command", "paste-manual"}, {"kind", "files"}, {"urls", Json::array({firstUrl})}},
       "files " + firstUrl},
  };
  for (const auto& delivery : deliveries) {
    SCOPED_TRACE(*common::toCompactJson(delivery.request));
    Scene s;
    ASSERT_TRUE(s.open(pasteTarget("area", "some notes")));
    ASSERT_TRUE(s.d.waitForLines(*s.editor, 1));
    Bridge bridge(s.d);
    bridge.request({{"command", "configure"}, {"hostPid", ::getpid()}});
    const Json observed = bridge.observeUntil("focusedInput");
    ASSERT_TRUE(observed.contains("focusedInput")) << *common::toCompactJson(observed);
    Json request = delivery.request;
    if (request["command"] == "paste-manual")
      request["expectedPid"] = observed["manualPastePid"];

    EXPECT_EQ(bridge.request(request), (Json{{"ok", true},
                                             {"delivered", true},
                                             {"appName", observed["focusedInput"]["appName"]}}));
    EXPECT_TRUE(s.editorPrinted(delivery.received)) << s.editor->output();
    s.expectUserClipboardBack();
    EXPECT_EQ(bridge.close(), 0);
  }
}

TEST(X11EndToEnd, PasteManualTypesIntoTheFocusedEntry) {
  CARETLINK_SKIP_WITHOUT_DISPLAY();
  Scene s;
  ASSERT_TRUE(s.open({"/usr/bin/zenity", "--entry", "--entry-text=hello world"}));
  Bridge bridge(s.d);
  bridge.request({{"command", "configure"}, {"hostPid", ::getpid()}});
  // The entry has the focus once its text is selected.
  const Json observed = bridge.observeUntil("selection");
  ASSERT_TRUE(observed.contains("manualPastePid")) << *common::toCompactJson(observed);
  EXPECT_EQ(observed["manualPastePid"], s.editor->pid());

  EXPECT_EQ(bridge.request({{"command", "paste-manual"},
                            {"expectedPid", observed["manualPastePid"]},
                            {"kind", "text"},
                            {"text", "typed by hand"}}),
            (Json{{"ok", true}, {"delivered", true}, {"appName", "Zenity"}}));
  s.expectUserClipboardBack();
  s.d.run({"/usr/bin/xdotool", "key", "Return"});
  EXPECT_TRUE(s.editorPrinted("typed by hand")) << s.editor->output();
  EXPECT_EQ(bridge.close(), 0);
}

}  // namespace
}  // namespace caretlink::testing
