// The simulated desktop of the soak run: an editor that takes pastes, a user who now and then
// moves the selection or turns accessibility off, and other programs that write the clipboard
// at random moments of this process's clipboard operations, all drawn from one seeded random
// generator. After every request the scene checks that the clipboard holds what the last
// foreign writer (the user included) put there, byte for byte, and counts what happened for
// the exit report.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "caretlink/platform/sim/sim_platform.h"
#include "common/json.h"

namespace caretlink::testing {

class SoakScene {
 public:
  static constexpr Pid kEditor = 4242;

  SoakScene(sim::SimPlatform& desktop, std::uint64_t seed);
  SoakScene(const SoakScene&) = delete;
  SoakScene& operator=(const SoakScene&) = delete;

  // Called with each reply line before it is written: the request it answers is complete.
  void afterRequest(std::string_view replyLine);
  // What the run did and what it found; merged into the exit report.
  common::Json report() const;

 private:
  void onPasteboardEvent(sim::SimPasteboard::Event event);
  sim::SimContents randomContents();
  std::string randomBytes(std::size_t length);
  void checkClipboard(std::string_view replyLine);
  void actAsUser();

  sim::SimPlatform& desktop_;
  std::mt19937_64 random_;
  sim::NodeId field_;

  sim::SimContents lastForeign_;       // what the clipboard must hold now
  sim::SimContents beforeRequest_;     // what it held when the current request began
  bool foreignWriteJustMade_ = false;  // at a change-count read, right before our next step
  bool requestRaced_ = false;  // a foreign write fell between a check and our clear or write
  std::uint64_t clearsBefore_ = 0;

  std::uint64_t requestsChecked_ = 0;
  std::uint64_t deliveries_ = 0;
  std::uint64_t foreignWrites_ = 0;
  std::uint64_t racedRequests_ = 0;
  std::uint64_t foreignWritesBefore_ = 0;
  // The editor takes every paste: a text that does not arrive needs another program's write.
  std::uint64_t unexplainedVerifyFailures_ = 0;
  std::uint64_t keystrokes_ = 0;
  std::uint64_t userActions_ = 0;
  std::uint64_t violations_ = 0;
  std::vector<std::string> firstViolations_;
};

}  // namespace caretlink::testing
