#include <gtest/gtest.h>

#include "caretlink/tests/delivery_scene.h"

namespace caretlink::testing {
namespace {

Json failure(const char* code) {
  return Json{{"ok", false}, {"code", code}};
}
const Json kVerified{{"ok", true}, {"verified", true}, {"appName", "Editor"}};

TEST(PasteText, ReplacesTheSelectionConfirmsAndGivesTheClipboardBack) {
  DeliveryScene s;
  const std::string token = s.observe();
  EXPECT_EQ(s.paste("there", {{"token", token}}), kVerified);
  EXPECT_EQ(s.fieldText(), "hello there");
  EXPECT_EQ(s.clipboard().size(), s.userClipboard.size());
  // The target is used up.
  EXPECT_FALSE(s.t.context.state.target);
  EXPECT_EQ(s.paste("again"), failure("NO_TARGET"));
}

TEST(PasteText, ChecksInOrder) {
  const std::string maxText(5998, 'a');
  const struct {
    const char* name;
    std::function<void(DeliveryScene&)> arrange;
    std::string text;
    Json extra;
    Json expected;
    bool targetKept;
  } cases[] = {
      {"termination",
       [](DeliveryScene& s) { s.t.termination = 1; },
       "",
       {},
       failure("CANCELLED"),
       true},
      {"not trusted",
       [](DeliveryScene& s) { s.t.ax().trusted = false; },
       "",
       {},
       failure("PERMISSION_DENIED"),
       false},
      {"secure input",
       [](DeliveryScene& s) { s.t.keyboard().secureInput = true; },
       "",
       {},
       failure("SECURE_INPUT"),
       false},
      {"empty text before a wrong token",
       nullptr,
       "",
       {{"token", "wrong"}},
       failure("INVALID_TEXT"),
       true},
      {"6001 units", nullptr, maxText + "abc", {}, failure("INVALID_TEXT"), true},
      {"6000 units with an emoji", nullptr, maxText + "\U0001F600", {}, kVerified, false},
      {"token and focused input",
       nullptr,
       "x",
       {{"token", "T"}, {"focusedInputId", "F"}},
       failure("INVALID_REQUEST"),
       true},
      {"focused input id of 201 characters",
       nullptr,
       "x",
       {{"focusedInputId", std::string(201, 'f')}},
       failure("INVALID_REQUEST"),
       true},
      {"focused input id of 200 characters is compared",
       nullptr,
       "x",
       {{"focusedInputId", std::string(200, 'f')}},
       failure("TARGET_CHANGED"),
       true},
      {"no target",
       [](DeliveryScene& s) { s.t.context.state.target.reset(); },
       "x",
       {},
       failure("NO_TARGET"),
       false},
      {"token mismatch",
       nullptr,
       "x",
       {{"token", "ANOTHER-TOKEN"}},
       failure("TARGET_CHANGED"),
       true},
      {"expired",
       [](DeliveryScene& s) { s.t.loop().advance(120); },
       "x",
       {},
       failure("TARGET_EXPIRED"),
       false},
      {"third application in front",
       [](DeliveryScene& s) { s.t.workspace().bringToFront(DeliveryScene::kOther); },
       "x",
       {},
       failure("TARGET_CHANGED"),
       false},
      {"selection text changed",
       [](DeliveryScene& s) {
         // The selection still reports the captured word, but the text there is different.
         s.t.ax().setStringForRangeSupported(s.field, false);
         s.t.ax().setAttribute(s.field, Attribute::kValue,
                               AttributeValue{std::string("hello WORLD")});
       },
       "x",
       {},
       failure("TARGET_CHANGED"),
       true},
      {"read-only text area",
       [](DeliveryScene& s) {
         s.t.ax().setSettable(s.field, Attribute::kValue, false);
         s.t.ax().setSettable(s.field, Attribute::kSelectedText, true);
         s.t.ax().setAttribute(s.field, Attribute::kReadOnly, AttributeValue{true});
       },
       "x",
       {},
       failure("READ_ONLY_TARGET"),
       true},
      {"not editable but value settable",
       [](DeliveryScene& s) {
         s.t.ax().setAttribute(s.field, Attribute::kEditable, AttributeValue{false});
       },
       "x",
       {},
       kVerified,
       false},
      {"selected text settable in a text area",
       [](DeliveryScene& s) {
         s.t.ax().setSettable(s.field, Attribute::kValue, false);
         s.t.ax().setSettable(s.field, Attribute::kSelectedText, true);
       },
       "x",
       {},
       kVerified,
       false},
  };
  for (const auto& c : cases) {
    DeliveryScene s;
    s.observe();
    if (c.arrange)
      c.arrange(s);
    const sim::SimContents before = s.clipboard();
    EXPECT_EQ(s.paste(c.text, c.extra), c.expected) << c.name;
    EXPECT_EQ(bool(s.t.context.state.target), c.targetKept) << c.name;
    if (c.expected["ok"] == false) {
      EXPECT_EQ(s.clipboard(), before) << c.name;
    }
  }
}

TEST(PasteText, FocusedInputIdNamesTheInputJustObserved) {
  DeliveryScene s(Role::kTextArea, "hello ", {6, 0});
  const Json observed = s.t.command("observe");
  const std::string id = observed["focusedInput"]["id"];
  EXPECT_EQ(s.paste("x", {{"focusedInputId", "another input"}}), failure("TARGET_CHANGED"));
  EXPECT_EQ(s.paste("world", {{"focusedInputId", id}}), kVerified);
  EXPECT_EQ(s.fieldText(), "hello world");
}

TEST(PasteText, OneLineFieldAcceptsTheSpacedForm) {
  DeliveryScene s(Role::kTextField, "say: ", {5, 0});
  s.t.world.sim.pasteResponses[DeliveryScene::kEditor] = sim::PasteResponse::kInsertSingleLine;
  s.observe();
  EXPECT_EQ(s.paste("a\r\nb\rc"), kVerified);
  EXPECT_EQ(s.fieldText(), "say: a b c");
}

// An empty text area that reports one line feed; this editor replaces it with what is pasted.
struct Placeholder : ::testing::Test, DeliveryScene {
  Placeholder() : DeliveryScene(Role::kTextArea, "\n", {1, 0}) {
    t.world.sim.pasteResponses[kEditor] = sim::PasteResponse::kIgnore;
    t.keyboard().onPosted = [this](Pid, const sim::SimKeyEvent& event) {
      if (!event.keyDown)
        return;
      t.loop().after(0.05, [this] {
        t.ax().select(field, {0, 1});
        t.ax().insertText(field, *t.pasteboard().contents()[0][0].bytes);
      });
    };
    t.context.state.target =
        Target{t.ax().handle(field), kEditor, "Editor", {1, 0}, "", "T", t.loop().wallClock()};
  }
};

TEST_F(Placeholder, TextFoundAtTheStartIsAccepted) {
  EXPECT_EQ(paste("hello"), kVerified);
  EXPECT_EQ(fieldText(), "hello");
}

TEST_F(Placeholder, ALineFeedIsOnlyLookedForAtTheSelection) {
  EXPECT_EQ(paste("\n"), failure("VERIFY_FAILED"));
}

TEST(PasteText, WithoutACharacterCountTheCaretMustFollowTheText) {
  for (const bool caretMoves : {true, false}) {
    DeliveryScene s;
    s.t.ax().removeAttribute(s.field, Attribute::kNumberOfCharacters);
    s.observe();
    if (!caretMoves) {
      // The editor inserts the text but puts the caret back at the start.
      s.t.keyboard().onPosted = [&s](Pid, const sim::SimKeyEvent& event) {
        if (!event.keyDown)
          return;
        s.t.loop().after(0.05, [&s] {
          s.t.ax().insertText(s.field, "there");
          s.t.ax().select(s.field, {0, 0});
        });
      };
    }
    EXPECT_EQ(s.paste("there"), caretMoves ? kVerified : failure("VERIFY_FAILED"));
    EXPECT_EQ(s.fieldText(), "hello there");
  }
}

TEST(PasteText, CountMustMatchWhenKnown) {
  // The editor pastes the text and a stray character elsewhere.
  DeliveryScene s;
  s.observe();
  s.t.keyboard().onPosted = [&s](Pid, const sim::SimKeyEvent& event) {
    if (!event.keyDown)
      return;
    s.t.loop().after(0.05, [&s] {
      s.t.ax().insertText(s.field, "there");
      s.t.ax().select(s.field, {0, 0});
      s.t.ax().insertText(s.field, "!");
    });
  };
  EXPECT_EQ(s.paste("there"), failure("VERIFY_FAILED"));
}

}  // namespace
}  // namespace caretlink::testing
