// The soak run of caretlink: many mixed requests through the real request loop of the
// simulated-desktop bridge (caretlink_sim_bridge, scene "soak"), with a bounded number in
// flight. It checks, from outside, that the process never crashes and exits 0 with nothing on
// standard error, that every accepted request gets exactly one reply, in order, and no dropped
// line gets one, that the scene found the clipboard sound after every request, and that the
// resident set stays flat. Prints the figures; exits 1 on any failure.
//
// The bridge's scene runs on a virtual clock, so its verdicts do not depend on how busy the
// machine is; the real-time limits here only bound a hang.
//
//   caretlink_soak <bridge> <requests> <seed> [max RSS growth in KiB]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "caretlink/tests/child_process.h"
#include "caretlink/tests/soak_requests.h"
#include "common/json.h"

namespace {

using namespace caretlink::testing;
using common::Json;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kInFlight = 16;
constexpr auto kReplyTimeout = std::chrono::seconds(30);
constexpr int kMemorySamples = 10;

struct Memory {
  long rssKiB = 0;
  long hwmKiB = 0;
};

Memory memoryOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  Memory memory;
  for (std::string line; std::getline(status, line);) {
    std::istringstream fields(line);
    std::string key;
    long value = 0;
    fields >> key >> value;
    if (key == "VmRSS:")
      memory.rssKiB = value;
    else if (key == "VmHWM:")
      memory.hwmKiB = value;
  }
  return memory;
}

class Soak {
 public:
  Soak(ChildProcess& bridge, std::size_t requests, std::uint64_t seed, const std::string& file)
      : bridge_(bridge), requests_(requests), mix_(seed, file) {}

  bool run();
  const std::vector<std::string>& failures() const { return failures_; }
  Json figures() const;

 private:
  void send(const SoakLine& line);
  void receive();
  void checkReply(const std::string& text);
  void fail(std::string message) {
    if (failures_.size() < 20)
      failures_.push_back(std::move(message));
  }

  ChildProcess& bridge_;
  std::size_t requests_;
  SoakRequests mix_;
  std::deque<std::pair<std::int64_t, std::string>> awaited_;  // id and command, in order
  std::string partial_;
  std::size_t sent_ = 0;
  std::size_t accepted_ = 0;
  std::size_t dropped_ = 0;
  std::size_t replies_ = 0;
  std::map<std::string, std::map<std::string, std::size_t>> outcomes_;  // command -> code
  std::vector<Memory> memory_;
  std::vector<std::string> failures_;
};

void Soak::send(const SoakLine& line) {
  if (!bridge_.write(line.text + "\n"))
    fail("the bridge stopped reading");
  ++sent_;
  if (line.reply) {
    ++accepted_;
    awaited_.emplace_back(*line.reply, line.command);
  } else {
    ++dropped_;
  }
}

void Soak::receive() {
  partial_ += bridge_.takeOutput(std::chrono::milliseconds(20));
  std::size_t start = 0;
  for (std::size_t end; (end = partial_.find('\n', start)) != std::string::npos; start = end + 1)
    checkReply(partial_.substr(start, end - start));
  partial_.erase(0, start);
}

void Soak::checkReply(const std::string& text) {
  ++replies_;
  const auto reply = common::parseJson(text);
  if (!reply || !reply->is_object() || reply->size() != 2 || !reply->contains("result") ||
      !(*reply)["result"].is_object()) {
    return fail("not a reply line: " + text.substr(0, 200));
  }
  if (awaited_.empty())
    return fail("a reply nobody asked for: " + text.substr(0, 200));
  const auto [id, command] = awaited_.front();
  awaited_.pop_front();
  if ((*reply)["id"] != id)
    return fail("expected the reply to " + std::to_string(id) + ", got " + text.substr(0, 200));
  const Json& result = (*reply)["result"];
  const auto code = result.find("code");
  if (code != result.end() && !code->is_string())
    return fail("a code that is not a string: " + text.substr(0, 200));
  const auto ok = result.find("ok");
  if (ok != result.end() && !ok->is_boolean())
    return fail("an ok that is not a boolean: " + text.substr(0, 200));
  if (ok != result.end() && *ok == false && code == result.end())
    return fail("a failure without a code: " + text.substr(0, 200));
  std::string outcome = code != result.end() ? code->get<std::string>() : "ok";
  if (ok != result.end() && *ok == true)
    outcome = result.value("verified", false) ? "delivered, verified" : "delivered";
  ++outcomes_[command][outcome];
}

bool Soak::run() {
  const std::size_t beyondAt = requests_ / 2;
  while (sent_ < requests_) {
    // Once in every run, a line beyond every limit, halfway.
    if (sent_ <= beyondAt && sent_ + 2 > beyondAt)
      send(mix_.beyondEveryLimit());
    for (const auto& line : mix_.next())
      send(line);
    while (awaited_.size() > kInFlight) {
      const std::size_t before = replies_;
      const auto deadline = Clock::now() + kReplyTimeout;
      while (replies_ == before && Clock::now() < deadline)
        receive();
      if (replies_ == before) {
        fail("no reply for " + std::to_string(std::chrono::seconds(kReplyTimeout).count()) + " s");
        return false;
      }
    }
    // The first sample once the process is up and answering.
    if (replies_ > 0 && memory_.size() < kMemorySamples + 1 &&
        sent_ >= requests_ * memory_.size() / kMemorySamples)
      memory_.push_back(memoryOf(bridge_.pid()));
    if (!failures_.empty())
      return false;
  }
  const auto deadline = Clock::now() + kReplyTimeout;
  while (!awaited_.empty() && Clock::now() < deadline)
    receive();
  memory_.push_back(memoryOf(bridge_.pid()));
  if (!awaited_.empty())
    fail(std::to_string(awaited_.size()) + " requests never answered");
  return failures_.empty();
}

Json Soak::figures() const {
  Json rss = Json::array();
  for (const auto& sample : memory_)
    rss.push_back(sample.rssKiB);
  return Json{{"linesSent", sent_},   {"accepted", accepted_},
              {"dropped", dropped_},  {"replies", replies_},
              {"rssKiB", rss},        {"hwmKiB", memory_.empty() ? 0 : memory_.back().hwmKiB},
              {"outcomes", outcomes_}};
}

// The growth of the resident set from the end of the first tenth of the run, when the heap
// has met every kind of request, to the end. (A sample taken while a line beyond every limit
// streams through the reader shows a passing peak; only the end counts.)
long rssGrowthKiB(const Json& figures) {
  const auto& rss = figures["rssKiB"];
  if (rss.size() < 3)
    return 0;
  return rss.back().get<long>() - rss[1].get<long>();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: caretlink_soak <bridge> <requests> <seed> [max RSS growth KiB]\n";
    return 2;
  }
  const std::string bridgePath = argv[1];
  const std::size_t requests = std::stoul(argv[2]);
  const std::string seed = argv[3];
  const long maxGrowthKiB = argc >= 5 ? std::stol(argv[4]) : 8192;

  const auto directory =
      std::filesystem::temp_directory_path() / ("caretlink-soak-" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory);
  const auto report = directory / "report.json";
  const auto file = directory / "delivered file.txt";
  std::ofstream(file) << "a file to deliver\n";

  const auto started = Clock::now();
  ChildProcess bridge({bridgePath, "soak", report.string(), seed});
  Soak soak(bridge, requests, std::stoull(seed), file.string());
  bool passed = soak.run();
  bridge.closeInput();
  const auto status = bridge.waitForExit(std::chrono::seconds(60));
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();

  std::vector<std::string> failures = soak.failures();
  if (status != 0)
    failures.push_back("exit status " + (status ? std::to_string(*status) : "none (hung)"));
  if (!bridge.errorOutput().empty())
    failures.push_back("standard error: " + bridge.errorOutput().substr(0, 500));
  if (!bridge.output().empty())
    failures.push_back("output after the last awaited reply: " + bridge.output().substr(0, 200));

  Json figures = soak.figures();
  figures["seconds"] = seconds;
  std::ifstream reportFile(report);
  const auto scene = reportFile ? Json::parse(reportFile, nullptr, false) : Json();
  if (!scene.is_object()) {
    failures.push_back("no exit report from the bridge");
  } else {
    figures["scene"] = scene;
    figures["scene"].erase("clipboard");
    if (scene.value("violations", 1) != 0)
      failures.push_back("the clipboard was not sound after some requests");
    if (scene.value("unexplainedVerifyFailures", 1) != 0)
      failures.push_back("a paste into the editor failed to verify with no other writer about");
    if (scene.value("requestsChecked", 0) != figures["replies"])
      failures.push_back("the scene checked a different number of requests than were answered");
  }
  const long growth = rssGrowthKiB(figures);
  figures["rssGrowthKiB"] = growth;
  if (growth > maxGrowthKiB)
    failures.push_back("the resident set grew by " + std::to_string(growth) + " KiB");

  std::filesystem::remove_all(directory);
  std::cout << figures.dump(2) << "\n";
  for (const auto& failure : failures)
    std::cout << "FAIL: " << failure << "\n";
  passed = passed && failures.empty();
  std::cout << (passed ? "soak passed" : "soak failed") << "\n";
  return passed ? 0 : 1;
}
