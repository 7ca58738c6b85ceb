// What every keyboard and workspace backend must do: the paste keystroke can be made, secure
// input is off on an idle desktop, the key counter holds still without key presses; the
// frontmost application follows the user and activation, names itself, and is announced to
// the activation handler; processes that do not exist have no running application.
// Instantiate with INSTANTIATE_TYPED_TEST_SUITE_P(Backend, KeyboardContract, Traits) and the
// same for WorkspaceContract.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "caretlink/tests/contract_desktop.h"

namespace caretlink::testing {

template <typename Traits>
class DesktopContract : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_ = Traits::make();
    if (!desktop_)
      GTEST_SKIP() << Traits::kSkipReason;
  }

  std::optional<Pid> frontPid() {
    const auto front = desktop_->workspace().frontmostApplication();
    return front ? std::optional<Pid>(front->pid) : std::nullopt;
  }

  std::unique_ptr<ContractDesktop> desktop_;
};

template <typename Traits>
using KeyboardContract = DesktopContract<Traits>;
template <typename Traits>
using WorkspaceContract = DesktopContract<Traits>;

TYPED_TEST_SUITE_P(KeyboardContract);

TYPED_TEST_P(KeyboardContract, IdleDesktopHasNoSecureInputAndNoKeyPresses) {
  Keyboard& keyboard = this->desktop_->keyboard();
  EXPECT_FALSE(keyboard.isSecureEventInputEnabled());
  const auto before = keyboard.keyDownCounter();
  this->desktop_->pumpUntil([] { return false; }, 0.1);
  EXPECT_EQ(keyboard.keyDownCounter(), before);
}

TYPED_TEST_P(KeyboardContract, ThePasteKeystrokeCanBeMade) {
  Pid pid = 0;
  const auto application = this->desktop_->startApplication(pid);
  ASSERT_TRUE(this->desktop_->pumpUntil([&] { return this->frontPid() == pid; }, 15));
  EXPECT_TRUE(this->desktop_->keyboard().postPaste(pid));
  // A process without the keyboard focus: made, and dropped or delivered to it alone.
  EXPECT_TRUE(this->desktop_->keyboard().postPaste(0x7FFFFFF0));
}

REGISTER_TYPED_TEST_SUITE_P(KeyboardContract, IdleDesktopHasNoSecureInputAndNoKeyPresses,
                            ThePasteKeystrokeCanBeMade);

TYPED_TEST_SUITE_P(WorkspaceContract);

TYPED_TEST_P(WorkspaceContract, FrontmostFollowsNewWindowsAndActivationAndIsAnnounced) {
  Workspace& workspace = this->desktop_->workspace();
  std::vector<Pid> announced;
  workspace.setActivationHandler([&](std::optional<Pid> pid) {
    if (pid)
      announced.push_back(*pid);
  });
  Pid first = 0, second = 0;
  const auto firstApp = this->desktop_->startApplication(first);
  ASSERT_TRUE(this->desktop_->pumpUntil([&] { return this->frontPid() == first; }, 15));
  const auto secondApp = this->desktop_->startApplication(second);
  ASSERT_TRUE(this->desktop_->pumpUntil([&] { return this->frontPid() == second; }, 15));
  EXPECT_TRUE(this->desktop_->pumpUntil(
      [&] { return !announced.empty() && announced.back() == second; }, 2));

  const auto front = workspace.frontmostApplication();
  ASSERT_TRUE(front);
  EXPECT_TRUE(front->localizedName && !front->localizedName->empty());
  EXPECT_FALSE(front->terminated);

  workspace.activate(first);
  EXPECT_TRUE(this->desktop_->pumpUntil([&] { return this->frontPid() == first; }, 2));
  EXPECT_TRUE(this->desktop_->pumpUntil(
      [&] { return !announced.empty() && announced.back() == first; }, 2));
  const auto running = workspace.runningApplication(second);
  ASSERT_TRUE(running);
  EXPECT_EQ(running->pid, second);
  EXPECT_FALSE(running->terminated);
}

TYPED_TEST_P(WorkspaceContract, AProcessThatDoesNotExistHasNoRunningApplication) {
  EXPECT_FALSE(this->desktop_->workspace().runningApplication(0x7FFFFFF0));
}

REGISTER_TYPED_TEST_SUITE_P(WorkspaceContract,
                            FrontmostFollowsNewWindowsAndActivationAndIsAnnounced,
                            AProcessThatDoesNotExistHasNoRunningApplication);

}  // namespace caretlink::testing
