// Toplevels and their processes on the headless sway: the foreign-toplevel protocol for app_id,
// title, activation and its notifications, sway's IPC for the process ids.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "caretlink/platform/wayland/sway_ipc.h"
#include "caretlink/platform/wayland/wayland_toplevels.h"
#include "caretlink/tests/wayland_desktop.h"

namespace caretlink::testing {
namespace {

// A get_tree answer cut down to what the parser reads: an output, a workspace, a tiled Wayland
// window, a floating XWayland one, and a window without a pid.
constexpr const char* kTree = R"({
  "id": 1, "type": "root", "name": "root", "nodes": [
    {"id": 3, "type": "output", "name": "HEADLESS-1", "nodes": [
      {"id": 4, "type": "workspace", "name": "1", "focused": false,
       "nodes": [
         {"id": 7, "type": "con", "name": "notes", "app_id": "editor", "pid": 101,
          "shell": "xdg_shell", "focused": true, "nodes": []},
         {"id": 8, "type": "con", "name": "notes", "app_id": "editor", "pid": 102,
          "shell": "xdg_shell", "focused": false, "nodes": []},
         {"id": 9, "type": "con", "name": "orphan", "app_id": "ghost", "shell": "xdg_shell",
          "nodes": []}],
       "floating_nodes": [
         {"id": 10, "type": "floating_con", "name": "xterm", "app_id": null, "pid": 103,
          "shell": "xwayland", "window_properties": {"class": "XTerm"}, "nodes": []}]}]}]})";

TEST(SwayTree, WindowsAndTheProcessOfAToplevel) {
  const auto windows = parseSwayTree(kTree);
  ASSERT_EQ(windows.size(), 4u);
  EXPECT_EQ(windows[0].pid, 101);
  EXPECT_TRUE(windows[0].focused);
  EXPECT_FALSE(windows[2].pid.has_value());
  EXPECT_TRUE(windows[3].xwayland);
  EXPECT_EQ(windows[3].appId, "XTerm");
  EXPECT_TRUE(parseSwayTree("not json").empty());

  struct Case {
    const char* name;
    Toplevel toplevel;
    std::optional<Pid> pid;
  };
  const std::vector<Case> cases = {
      {"activated: the focused window decides", {1, "editor", "notes", true}, 101},
      {"two windows alike: no guess", {2, "editor", "notes", false}, std::nullopt},
      {"one window of the app_id and title", {3, "XTerm", "xterm", false}, 103},
      {"sway has no pid", {4, "ghost", "orphan", false}, std::nullopt},
      {"no such window", {5, "other", "notes", false}, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pidOfToplevel(c.toplevel, windows), c.pid) << c.name;
}

class WaylandWorkspaceTest : public WaylandTest {
 protected:
  void SetUp() override {
    WaylandTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    toplevels = WaylandToplevels::create(*session.connection());
    ASSERT_NE(toplevels, nullptr) << "the compositor offers no foreign-toplevel protocol";
    sway = SwayIpc::connect();
    ASSERT_NE(sway, nullptr) << "no sway IPC at SWAYSOCK";
  }

  // A foot terminal with its own app_id, once its toplevel is listed and activated (sway
  // focuses a new window).
  std::unique_ptr<ChildProcess> terminal(const std::string& appId) {
    auto child = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/bin/foot", "--app-id", appId, "sleep", "600"});
    EXPECT_TRUE(session.pumpUntil(
        [&] {
          auto active = toplevels->active();
          return active && active->appId == appId;
        },
        30))
        << appId << " did not come to the front";
    return child;
  }

  std::optional<Toplevel> find(const std::string& appId) {
    for (const Toplevel& toplevel : toplevels->list())
      if (toplevel.appId == appId)
        return toplevel;
    return std::nullopt;
  }

  std::unique_ptr<WaylandToplevels> toplevels;
  std::unique_ptr<SwayIpc> sway;
};

TEST_F(WaylandWorkspaceTest, FrontmostProcessActivationAndNotifications) {
  std::vector<std::optional<std::string>> activations;
  toplevels->setActivationHandler([&](const std::optional<Toplevel>& active) {
    activations.push_back(active ? std::optional(active->appId) : std::nullopt);
  });
  auto first = terminal("caretlink-first");
  auto second = terminal("caretlink-second");

  // The frontmost application's process, both ways sway can tell it.
  const auto active = toplevels->active();
  ASSERT_TRUE(active.has_value());
  const auto windows = sway->windows();
  ASSERT_TRUE(windows.has_value());
  EXPECT_EQ(pidOfToplevel(*active, *windows), second->pid());
  EXPECT_EQ(sway->focusedPid(), second->pid());
  const auto firstToplevel = find("caretlink-first");
  ASSERT_TRUE(firstToplevel.has_value());
  EXPECT_EQ(pidOfToplevel(*firstToplevel, *windows), first->pid());

  // Activation through the protocol, then through sway by process id.
  ASSERT_TRUE(toplevels->activate(firstToplevel->id));
  EXPECT_TRUE(
      session.pumpUntil([&] { return toplevels->active() == find("caretlink-first"); }, 10));
  EXPECT_EQ(sway->focusedPid(), first->pid());
  ASSERT_TRUE(sway->focusPid(second->pid()));
  EXPECT_TRUE(session.pumpUntil(
      [&] { return toplevels->active() && toplevels->active()->appId == "caretlink-second"; }, 10));
  EXPECT_FALSE(sway->focusPid(999'999)) << "no window of that process";

  // Every change of the active toplevel was announced, in order.
  const std::vector<std::optional<std::string>> expected = {"caretlink-first", "caretlink-second",
                                                            "caretlink-first", "caretlink-second"};
  EXPECT_EQ(activations, expected);

  // A closed window leaves the list; sway activates the one left, and once that one is closed
  // too, "none" is announced.
  second.reset();
  EXPECT_TRUE(session.pumpUntil([&] { return !find("caretlink-second"); }, 10));
  first.reset();
  EXPECT_TRUE(session.pumpUntil([&] { return !find("caretlink-first"); }, 10));
  session.pumpUntil([&] { return activations.size() >= expected.size() + 2; }, 10);
  const std::vector<std::optional<std::string>> afterClosing = {"caretlink-first", std::nullopt};
  EXPECT_EQ(
      std::vector(activations.begin() + static_cast<long>(expected.size()), activations.end()),
      afterClosing);
}

}  // namespace
}  // namespace caretlink::testing
