#include <gtest/gtest.h>

#include <regex>

#include "caretlink/tests/test_world.h"

namespace caretlink::testing {
namespace {

constexpr Pid kEditor = 300;
constexpr Pid kOther = 400;

bool isUuid(const Json& value) {
  static const std::regex form(
      "^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$");
  return value.is_string() && std::regex_match(value.get<std::string>(), form);
}

// An editor in front with a text area holding "hello world".
struct Scene {
  TestWorld t;
  sim::NodeId field = 0;

  void arrange() {
    t.configure();
    t.workspace().addApplication(TestWorld::kHost, "Host");
    t.workspace().addApplication(kEditor, "Editor");
    t.workspace().addApplication(kOther, "Other");
    field = t.ax().addTextElement(kEditor, Role::kTextArea, "hello world", {6, 5});
    t.ax().focus(kEditor, field);
    t.workspace().bringToFront(kEditor);
    t.loop().drain();
  }
  Json observe() {
    Json reply = t.command("observe");
    t.loop().drain();  // notifications the request caused arrive afterwards
    return reply;
  }
};

struct Observe : ::testing::Test, Scene {
  void SetUp() override { arrange(); }
};

TEST_F(Observe, CapturesASelection) {
  const Json reply = observe();
  EXPECT_FALSE(reply.contains("error"));
  EXPECT_EQ(reply["hasTarget"], true);
  EXPECT_EQ(reply["appName"], "Editor");
  EXPECT_EQ(reply["manualPastePid"], kEditor);
  const Json& selection = reply["selection"];
  EXPECT_EQ(selection["text"], "world");
  EXPECT_EQ(selection["pid"], kEditor);
  EXPECT_EQ(selection["appName"], "Editor");
  EXPECT_TRUE(isUuid(selection["token"]));
  EXPECT_DOUBLE_EQ(selection["observedAt"].get<double>(), t.loop().wallClock() * 1000.0);
  EXPECT_FALSE(reply.contains("focusedInput"));

  // Unchanged selection: same token. One character less: a new one.
  t.loop().advance(60);
  EXPECT_EQ(observe()["selection"]["token"], selection["token"]);
  t.ax().select(field, {6, 4});
  t.loop().drain();
  const Json narrower = observe();
  EXPECT_EQ(narrower["selection"]["text"], "worl");
  EXPECT_NE(narrower["selection"]["token"], selection["token"]);
}

TEST_F(Observe, ExpiredSelectionKeepsReportingExpiryUntilItChanges) {
  const Json first = observe();
  t.loop().advance(120);
  for (int i = 0; i < 2; ++i) {
    const Json reply = observe();
    EXPECT_EQ(reply["error"], "TARGET_EXPIRED");
    EXPECT_EQ(reply["hasTarget"], false);
    EXPECT_EQ(reply["appName"], "Editor");
    EXPECT_EQ(reply["manualPastePid"], kEditor);
    EXPECT_FALSE(reply.contains("selection"));
  }
  t.ax().select(field, {0, 5});
  t.loop().drain();
  const Json fresh = observe();
  EXPECT_EQ(fresh["selection"]["text"], "hello");
  EXPECT_NE(fresh["selection"]["token"], first["selection"]["token"]);
}

TEST_F(Observe, CaretInAnEditableFieldReportsTheFocusedInput) {
  t.ax().select(field, {3, 0});
  t.loop().drain();
  const Json reply = observe();
  EXPECT_EQ(reply["hasTarget"], true);
  EXPECT_FALSE(reply.contains("selection"));
  ASSERT_TRUE(reply.contains("focusedInput"));
  EXPECT_TRUE(isUuid(reply["focusedInput"]["id"]));
  EXPECT_EQ(reply["focusedInput"]["pid"], kEditor);
  EXPECT_EQ(reply["focusedInput"]["appName"], "Editor");
  EXPECT_EQ(observe()["focusedInput"]["id"], reply["focusedInput"]["id"]);
}

TEST_F(Observe, CaretInACompatibleWebInputReportsItsId) {
  t.ax().select(field, {3, 0});
  t.ax().setAttribute(field, Attribute::kEditable, AttributeValue{false});
  t.ax().setAttribute(field, Attribute::kSelectedTextMarkerRange,
                      AttributeValue{OpaqueValue{"marker"}});
  t.ax().setAttribute(field, Attribute::kRole, AttributeValue{Role::kGroup});
  t.loop().drain();
  // Attribute::kEditable false decides both questions: neither editable nor compatible.
  Json reply = observe();
  EXPECT_FALSE(reply.contains("focusedInput"));
  EXPECT_FALSE(reply.contains("compatibleInputId"));
  t.ax().removeAttribute(field, Attribute::kEditable);
  t.ax().setSettable(field, Attribute::kValue, false);
  t.ax().setAttribute(field, Attribute::kDomClassList,
                      AttributeValue{AttributeArray{AttributeValue{std::string("cursor-text")}}});
  reply = observe();
  EXPECT_FALSE(reply.contains("focusedInput"));
  EXPECT_TRUE(isUuid(reply["compatibleInputId"]));
}

TEST_F(Observe, Refusals) {
  struct Case {
    const char* name;
    std::function<void(Scene&)> arrange;
    std::optional<std::string> error;
    bool manualPastePid;
  } cases[] = {
      {"not configured", [](Scene& o) { o.t.context.state.configured = false; },
       "PERMISSION_DENIED", false},
      {"not trusted", [](Scene& o) { o.t.ax().trusted = false; }, "PERMISSION_DENIED", false},
      {"secure input", [](Scene& o) { o.t.keyboard().secureInput = true; }, "SECURE_INPUT", false},
      {"nothing in front", [](Scene& o) { o.t.workspace().bringToFront(std::nullopt); },
       std::nullopt, false},
      {"not on the allow-list",
       [](Scene& o) { o.t.context.state.allowedPids = std::set<Pid>{kOther}; }, std::nullopt,
       false},
      {"empty allow-list", [](Scene& o) { o.t.context.state.allowedPids = std::set<Pid>{}; },
       std::nullopt, false},
      {"password field",
       [](Scene& o) {
         o.t.ax().setAttribute(o.field, Attribute::kSubrole,
                               AttributeValue{Subrole::kSecureTextField});
       },
       "UNSUPPORTED_TARGET", false},
      {"no focused element", [](Scene& o) { o.t.ax().focus(kEditor, std::nullopt); },
       "UNSUPPORTED_TARGET", true},
      {"selection over the limit",
       [](Scene& o) {
         o.t.ax().setAttribute(o.field, Attribute::kSelectedTextRange,
                               AttributeValue{TextRange{0, 6001}});
       },
       "UNSUPPORTED_TARGET", true},
      {"selected text shorter than its range",
       [](Scene& o) {
         o.t.ax().setAttribute(o.field, Attribute::kSelectedText,
                               AttributeValue{std::string("wor")});
       },
       "UNSUPPORTED_TARGET", true},
      {"element vanished", [](Scene& o) { o.t.ax().kill(o.field); }, "UNSUPPORTED_TARGET", true},
  };
  for (const auto& c : cases) {
    Scene o;
    o.arrange();
    o.observe();  // a previous target that every refusal must drop
    c.arrange(o);
    o.t.loop().drain();
    const Json reply = o.t.command("observe");
    EXPECT_EQ(
        reply.contains("error") ? std::optional(reply["error"].get<std::string>()) : std::nullopt,
        c.error)
        << c.name;
    EXPECT_EQ(reply["hasTarget"], false) << c.name;
    EXPECT_EQ(reply["appName"], nullptr) << c.name;
    EXPECT_EQ(reply.contains("manualPastePid"), c.manualPastePid) << c.name;
    EXPECT_FALSE(reply.contains("selection")) << c.name;
    EXPECT_FALSE(o.t.context.state.target.has_value()) << c.name;
  }
}

TEST_F(Observe, UnnamedApplicationAndHostBranch) {
  t.workspace().addApplication(kEditor, std::nullopt);
  EXPECT_EQ(observe()["selection"]["appName"], "应用");

  // The host in front: no new capture, the valid target is reported again.
  t.workspace().bringToFront(TestWorld::kHost);
  t.loop().drain();
  Json reply = observe();
  EXPECT_FALSE(reply.contains("error"));
  EXPECT_FALSE(reply.contains("manualPastePid"));
  EXPECT_EQ(reply["selection"]["text"], "world");

  // A target whose element no longer holds the selection is dropped there.
  t.context.state.inOperation = true;  // keep the observer from clearing it first
  t.ax().select(field, {0, 1});
  t.loop().drain();
  t.context.state.inOperation = false;
  reply = observe();
  EXPECT_EQ(reply["hasTarget"], false);
  EXPECT_FALSE(t.context.state.target.has_value());
}

TEST_F(Observe, FocusAndActivationMakeTheTargetStale) {
  observe();
  ASSERT_TRUE(t.context.state.target);
  // Switching to the host and back keeps the target.
  t.workspace().bringToFront(TestWorld::kHost);
  t.workspace().bringToFront(kEditor);
  t.loop().drain();
  EXPECT_TRUE(t.context.state.target);

  // Notifications during a request change nothing.
  t.context.state.inOperation = true;
  t.ax().select(field, {0, 0});
  t.loop().drain();
  t.context.state.inOperation = false;
  EXPECT_TRUE(t.context.state.target);

  // The caret moving clears it.
  t.ax().select(field, {1, 0});
  t.loop().drain();
  EXPECT_FALSE(t.context.state.target);
  EXPECT_EQ(t.command("status")["appName"], nullptr);
}

TEST_F(Observe, FocusingAnotherFieldForgetsTheInput) {
  t.ax().select(field, {0, 0});
  const std::string id = observe()["focusedInput"]["id"];
  const auto other = t.ax().addTextElement(kEditor, Role::kTextField, "", {0, 0});
  t.ax().focus(kEditor, other);
  t.loop().drain();
  EXPECT_FALSE(t.context.state.target);
  EXPECT_FALSE(t.context.state.inputElement);
  t.ax().focus(kEditor, field);
  t.loop().drain();
  EXPECT_NE(observe()["focusedInput"]["id"], id);
}

TEST_F(Observe, AThirdApplicationClearsTargetAndObserver) {
  observe();
  EXPECT_EQ(t.ax().observedPids(), std::vector<Pid>{kEditor});
  t.workspace().bringToFront(kOther);
  t.loop().drain();
  EXPECT_FALSE(t.context.state.target);
  EXPECT_FALSE(t.context.state.inputElement);
  EXPECT_TRUE(t.ax().observedPids().empty());
}

TEST_F(Observe, TwoCapturesLeaveOneObserver) {
  observe();
  const auto otherField = t.ax().addTextElement(kOther, Role::kTextArea, "abc", {0, 3});
  t.ax().focus(kOther, otherField);
  t.workspace().bringToFront(kOther);
  t.loop().drain();
  EXPECT_EQ(observe()["selection"]["text"], "abc");
  EXPECT_EQ(t.ax().observedPids(), std::vector<Pid>{kOther});
  EXPECT_EQ(t.ax().liveObserverCount(), 1u);
}

TEST_F(Observe, NoObserverStillCaptures) {
  t.ax().failObserverCreation = true;
  EXPECT_EQ(observe()["selection"]["text"], "world");
  EXPECT_TRUE(t.ax().observedPids().empty());
}

}  // namespace
}  // namespace caretlink::testing
