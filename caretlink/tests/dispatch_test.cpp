#include <gtest/gtest.h>

#include "caretlink/tests/test_world.h"

namespace caretlink::testing {
namespace {

const Json kInvalid = Json{{"ok", false}, {"code", "INVALID_REQUEST"}};

TEST(Dispatch, UnusableCommandsAreInvalidRequests) {
  TestWorld t;
  const Json requests[] = {
      Json{{"id", 7}},
      Json{{"command", 5}},
      Json{{"command", "Status"}},
      Json{{"command", "launch"}},
      Json{{"command", "paste"}, {"text", "hi"}},  // before configure
      Json{{"command", "paste-media"}, {"kind", "image"}},
      Json{{"command", "paste-manual"}, {"expectedPid", 5}},
  };
  for (const auto& request : requests)
    EXPECT_EQ(t.send(request), kInvalid) << request.dump();
}

TEST(Dispatch, StatusReplyShape) {
  TestWorld t;
  t.pasteboard().foreignWrite({sim::simTextItem("x")});
  const Json reply = t.command("status");
  EXPECT_EQ(reply, (Json{{"trusted", true},
                         {"hasTarget", false},
                         {"appName", nullptr},
                         {"clipboardRevision", 2}}));
  t.ax().trusted = false;
  EXPECT_EQ(t.command("permission")["trusted"], false);
  EXPECT_EQ(t.ax().promptCount, 1);
}

TEST(Configure, RejectsUnusableHostPidAndKeepsConfiguration) {
  TestWorld t;
  ASSERT_FALSE(t.configure().contains("error"));
  t.context.state.allowedPids = std::set<Pid>{9};
  const Json badHostPids[] = {0, -1, 2147483648LL, "123", true, 1.5, nullptr};
  for (const auto& bad : badHostPids) {
    EXPECT_EQ(t.command("configure", {{"hostPid", bad}}), kInvalid) << bad.dump();
    EXPECT_EQ(t.context.state.hostPid, TestWorld::kHost);
    EXPECT_TRUE(t.context.state.configured);
    EXPECT_EQ(t.context.state.allowedPids, std::set<Pid>{9});
  }
  EXPECT_EQ(t.command("configure"), kInvalid);
}

TEST(Configure, AllowedPidsAndFallback) {
  struct Case {
    const char* name;
    Json extra;
    bool accepted;
    std::optional<std::set<Pid>> allowed;
    bool fallback;
  } cases[] = {
      {"absent allows all", Json::object(), true, std::nullopt, true},
      {"out-of-range dropped", {{"allowedPids", {0, -5, 42, 3000000000LL}}}, true, {{42}}, true},
      {"empty allows none", {{"allowedPids", Json::array()}}, true, std::set<Pid>{}, true},
      {"fallback off", {{"allowClipboardFallback", false}}, true, std::nullopt, false},
      {"fallback as string counts as on",
       {{"allowClipboardFallback", "no"}},
       true,
       std::nullopt,
       true},
      {"string list", {{"allowedPids", "42"}}, false, std::set<Pid>{}, true},
      {"list with a string", {{"allowedPids", {42, "43"}}}, false, std::set<Pid>{}, true},
      {"list with a fraction", {{"allowedPids", {42, 4.5}}}, false, std::set<Pid>{}, true},
  };
  for (const auto& c : cases) {
    TestWorld t;
    t.context.state.allowClipboardFallback = false;
    t.context.state.target = Target{t.ax().handle(t.ax().addElement(5)), 5, "A", {}, "", "T", 0};
    const Json reply = t.configure(c.extra);
    EXPECT_EQ(reply == kInvalid, !c.accepted) << c.name;
    EXPECT_EQ(t.context.state.configured, c.accepted) << c.name;
    EXPECT_EQ(t.context.state.allowedPids, c.allowed) << c.name;
    EXPECT_EQ(t.context.state.hostPid, TestWorld::kHost) << c.name;
    EXPECT_FALSE(t.context.state.target.has_value()) << c.name;
    if (c.accepted) {
      EXPECT_EQ(t.context.state.allowClipboardFallback, c.fallback) << c.name;
    }
  }
}

TEST(Configure, InvalidAllowListLeavesTheProcessUnconfigured) {
  TestWorld t;
  t.configure();
  EXPECT_EQ(t.configure({{"allowedPids", {"x"}}}), kInvalid);
  EXPECT_EQ(t.command("paste", {{"text", "hi"}}), kInvalid);
  EXPECT_EQ(t.command("observe")["error"], "PERMISSION_DENIED");
  t.configure();
  EXPECT_NE(t.command("paste", {{"text", "hi"}}), kInvalid);
}

TEST(Dispatch, PasteKeyTypes) {
  TestWorld t;
  t.configure();
  EXPECT_EQ(t.command("paste", {{"text", 5}}), kInvalid);
  EXPECT_EQ(t.command("paste", {{"text", "a"}, {"focusedInputId", 5}}), kInvalid);
  EXPECT_EQ(t.command("paste-media", {{"focusedInputId", 5}}), kInvalid);
  // A non-string token counts as absent and the request goes on to the delivery checks.
  EXPECT_NE(t.command("paste", {{"text", "a"}, {"token", 5}}), kInvalid);
  EXPECT_NE(t.command("paste-media", {{"kind", "image"}}), kInvalid);
}

TEST(TargetFreshness, ExpiresAtExactlyTheLifetime) {
  TestWorld t;
  const double captured = t.loop().wallClock();
  t.context.state.target =
      Target{t.ax().handle(t.ax().addElement(5)), 5, "Notes", {}, "", "T", captured};
  t.loop().advance(119.9);
  Json reply = t.command("status");
  EXPECT_EQ(reply["hasTarget"], true);
  t.loop().advance(0.1);
  reply = t.command("status");
  EXPECT_EQ(reply["hasTarget"], false);
  EXPECT_EQ(reply["appName"], "Notes");
  reply = t.command("clear");
  EXPECT_EQ(reply["hasTarget"], false);
  EXPECT_EQ(reply["appName"], nullptr);
}

}  // namespace
}  // namespace caretlink::testing
