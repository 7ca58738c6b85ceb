// The real request loop in its own process on the simulated desktop: termination while a
// delivery is under way, at every step of it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "caretlink/tests/child_process.h"
#include "common/json.h"

namespace caretlink::testing {
namespace {

using common::Json;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Real-time limits only bound a hang: each is far beyond what the step takes on a loaded
// machine, and no verdict depends on it.
constexpr auto kHangBound = std::chrono::seconds(30);

const Json kUsersClipboard = Json::array({{{"public.utf8-plain-text", "the user's clipboard"}}});

// The reply lines written so far, parsed.
std::vector<Json> replies(const ChildProcess& bridge) {
  std::vector<Json> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bridge.output().find('\n', start)) != std::string::npos;
       start = end + 1) {
    lines.push_back(Json::parse(bridge.output().substr(start, end - start)));
  }
  return lines;
}

void send(ChildProcess& bridge, const Json& request) {
  bridge.write(request.dump() + "\n");
}

// One run of the editor scene: configure, observe, then a paste into the editor, which
// ignores the keystroke so that the delivery waits its whole window unless it is stopped.
class DeliveryRun {
 public:
  explicit DeliveryRun(const std::string& sceneOption = "")
      : report_(std::filesystem::temp_directory_path() /
                ("caretlink-report-" + std::to_string(::getpid()) + "-" + std::to_string(++runs_))),
        bridge_(arguments(sceneOption)) {
    // A process stopped early closes its input; writing to it must not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    std::filesystem::remove(report_);
    send(bridge_, {{"id", 1}, {"command", "configure"}, {"hostPid", 1}});
    send(bridge_, {{"id", 2}, {"command", "observe"}});
    bridge_.readLines(2, kHangBound);
    const auto lines = replies(bridge_);
    if (lines.size() == 2)
      token_ = lines[1]["result"]["selection"]["token"];
    send(bridge_, {{"id", 3}, {"command", "paste"}, {"text", "there"}, {"token", token_}});
    pasteSentAt_ = Clock::now();
  }
  ~DeliveryRun() { std::filesystem::remove(report_); }

  ChildProcess& bridge() { return bridge_; }
  Clock::time_point pasteSentAt() const { return pasteSentAt_; }

  // The exit report; absent when the process wrote none.
  std::optional<Json> report() const {
    std::ifstream file(report_);
    if (!file)
      return std::nullopt;
    return Json::parse(file);
  }

 private:
  std::vector<std::string> arguments(const std::string& sceneOption) const {
    std::vector<std::string> argv{CARETLINK_SIM_BRIDGE, "editor", report_.string()};
    if (!sceneOption.empty())
      argv.push_back(sceneOption);
    return argv;
  }

  static inline int runs_ = 0;
  std::filesystem::path report_;
  ChildProcess bridge_;
  std::string token_;
  Clock::time_point pasteSentAt_;
};

// What every termination during the delivery must leave: status 0, nothing on standard
// error, no reply to the paste, and the user's clipboard as it was. A signal that could only
// be sent after the delivery's window (a loaded machine) meets an idle process, which has
// answered the paste.
void expectTerminatedCleanly(DeliveryRun& run, const std::string& moment,
                             bool afterTheWindow = false) {
  SCOPED_TRACE(moment);
  EXPECT_EQ(run.bridge().waitForExit(kHangBound), 0);
  const auto lines = replies(run.bridge());
  if (afterTheWindow && lines.size() == 3)
    EXPECT_EQ(lines[2]["result"]["code"], "VERIFY_FAILED");
  else
    EXPECT_EQ(lines.size(), 2u);
  EXPECT_EQ(run.bridge().errorOutput(), "");
  const auto report = run.report();
  ASSERT_TRUE(report) << "no report written at exit";
  EXPECT_EQ((*report)["clipboard"], kUsersClipboard);
}

TEST(DeliveryProcess, TerminationDuringAVerifiedPasteRestoresTheClipboardAndWritesNoReply) {
  // The scene's clock runs slowly enough that the wait for the text lasts a minute, and a
  // file appears once the keystroke is out: the signal falls inside the wait for sure.
  const auto keystroke = std::filesystem::temp_directory_path() /
                         ("caretlink-keystroke-" + std::to_string(::getpid()));
  std::filesystem::remove(keystroke);
  DeliveryRun run("slow-wait=" + keystroke.string());
  const auto deadline = Clock::now() + kHangBound;
  while (!std::filesystem::exists(keystroke) && Clock::now() < deadline)
    std::this_thread::sleep_for(milliseconds(10));
  ASSERT_TRUE(std::filesystem::exists(keystroke)) << "the paste never reached its keystroke";
  std::filesystem::remove(keystroke);
  run.bridge().signal(SIGTERM);
  expectTerminatedCleanly(run, "during the wait for the text");
  const auto report = run.report();
  ASSERT_TRUE(report);
  // The wait ended early, on the scene's own clock.
  EXPECT_LT((*report)["secondsWaitedAfterKeystroke"].get<double>(), 1.5);
  EXPECT_EQ((*report)["keystrokes"], 2);  // the paste was under way
  EXPECT_EQ((*report)["clearsByUs"], 2);  // the delivery's write, then the restore
}

TEST(DeliveryProcess, TerminationAtAnyStepOfADeliveryRestoresTheClipboardAndWritesNoReply) {
  // How many clipboard operations a whole delivery makes, from a run left to finish.
  std::size_t operations = 0;
  {
    DeliveryRun run;
    run.bridge().readLines(3, kHangBound);
    ASSERT_EQ(replies(run.bridge()).size(), 3u);
    run.bridge().closeInput();
    ASSERT_EQ(run.bridge().waitForExit(kHangBound), 0);
    const auto report = run.report();
    ASSERT_TRUE(report);
    operations = (*report)["operationsOfLastRequest"];
    ASSERT_GT(operations, 10u);  // save, write, check, restore, verify
  }
  // The runs go side by side: a step after the keystroke comes only once the 1.5 s wait is over.
  // The signal arrives right after each clipboard operation in turn...
  std::vector<std::unique_ptr<DeliveryRun>> runs;
  std::vector<std::string> moments;
  for (std::size_t step = 1; step <= operations; ++step) {
    runs.push_back(std::make_unique<DeliveryRun>("terminate-at=2:" + std::to_string(step)));
    moments.push_back("after clipboard operation " + std::to_string(step));
  }
  for (std::size_t i = 0; i < runs.size(); ++i)
    expectTerminatedCleanly(*runs[i], moments[i]);

  // ...and from outside at random moments, from before the request is read to the end of the
  // wait, each counted from the moment its own paste was sent. Signals fall due while later
  // runs are still starting, so they are sent between starts as well as after.
  constexpr milliseconds kWindow(1500);
  std::mt19937 random(20261213);
  struct Signal {
    Clock::time_point due;
    DeliveryRun* run;
    Clock::time_point sent;
  };
  std::vector<std::unique_ptr<DeliveryRun>> signalled;
  std::vector<Signal> signals;
  const auto sendDue = [&signals](Clock::time_point until) {
    for (auto& signal : signals) {
      if (signal.sent == Clock::time_point() && signal.due <= until) {
        std::this_thread::sleep_until(signal.due);
        signal.run->bridge().signal(SIGTERM);
        signal.sent = Clock::now();
      }
    }
  };
  for (int i = 0; i < 16; ++i) {
    const milliseconds delay(std::uniform_int_distribution<int>(0, kWindow.count())(random));
    signalled.push_back(std::make_unique<DeliveryRun>());
    signals.push_back({signalled.back()->pasteSentAt() + delay, signalled.back().get(), {}});
    std::sort(signals.begin(), signals.end(),
              [](const Signal& a, const Signal& b) { return a.due < b.due; });
    sendDue(Clock::now());
  }
  sendDue(Clock::time_point::max());
  for (const auto& signal : signals) {
    const auto after =
        std::chrono::duration_cast<milliseconds>(signal.sent - signal.run->pasteSentAt());
    expectTerminatedCleanly(*signal.run,
                            "SIGTERM " + std::to_string(after.count()) + " ms after the paste",
                            after >= kWindow - milliseconds(100));
  }
}

}  // namespace
}  // namespace caretlink::testing
