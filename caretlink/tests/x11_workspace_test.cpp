// The workspace port against real windows under openbox: the frontmost application, names,
// activation requests and activation notifications, and processes that end.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include "caretlink/tests/x11_desktop.h"

extern char** environ;

namespace caretlink::testing {
namespace {

std::optional<Pid> frontPid(X11Desktop& d) {
  const auto front = d.workspace->frontmostApplication();
  return front ? std::optional<Pid>(front->pid) : std::nullopt;
}

TEST(X11Workspace, FrontmostFollowsActivationAndNotifiesIt) {
  CARETLINK_SKIP_WITHOUT_DISPLAY();
  X11Desktop d;
  std::vector<Pid> notified;
  d.workspace->setActivationHandler([&](std::optional<Pid> pid) {
    if (pid)
      notified.push_back(*pid);
  });
  ChildProcess first({"/usr/bin/zenity", "--entry", "--title=first"});
  ASSERT_TRUE(d.pumpUntil([&] { return frontPid(d) == first.pid(); }));
  const auto front = d.workspace->frontmostApplication();
  EXPECT_EQ(front->localizedName, "Zenity");
  EXPECT_FALSE(front->terminated);

  ChildProcess second({"/usr/bin/zenity", "--entry", "--title=second"});
  ASSERT_TRUE(d.pumpUntil([&] { return frontPid(d) == second.pid(); }));
  EXPECT_TRUE(d.pumpUntil([&] { return !notified.empty() && notified.back() == second.pid(); }));

  d.workspace->activate(first.pid());
  EXPECT_TRUE(d.pumpUntil([&] { return frontPid(d) == first.pid(); }));
  EXPECT_TRUE(d.pumpUntil([&] { return !notified.empty() && notified.back() == first.pid(); }));
  const auto running = d.workspace->runningApplication(second.pid());
  ASSERT_TRUE(running);
  EXPECT_EQ(running->localizedName, "Zenity");
}

TEST(X11Workspace, ProcessesThatEndAreTerminatedOrGone) {
  CARETLINK_SKIP_WITHOUT_DISPLAY();
  X11Desktop d;
  const auto self = d.workspace->runningApplication(::getpid());
  ASSERT_TRUE(self);
  EXPECT_FALSE(self->terminated);

  pid_t child = 0;
  char* argv[] = {const_cast<char*>("/bin/true"), nullptr};
  ASSERT_EQ(posix_spawn(&child, argv[0], nullptr, nullptr, argv, environ), 0);
  // Exited but not yet reaped: a zombie.
  siginfo_t info{};
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
  const auto zombie = d.workspace->runningApplication(child);
  ASSERT_TRUE(zombie);
  EXPECT_TRUE(zombie->terminated);
  waitpid(child, nullptr, 0);
  EXPECT_FALSE(d.workspace->runningApplication(child));
}

}  // namespace
}  // namespace caretlink::testing
