// The request loop through real pipes on the simulated desktop: status replies per second,
// round-trip latency one request at a time, and the peak memory and time for one 16 MiB
// paste-media line.
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "caretlink/tests/child_process.h"

using caretlink::testing::ChildProcess;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

std::string statusLine(int id) {
  return R"({"id":)" + std::to_string(id) +
         R"(,"command":"status"})"
         "\n";
}

void throughput(int requests) {
  ChildProcess bridge({CARETLINK_SIM_BRIDGE});
  std::string input;
  for (int id = 0; id < requests; ++id)
    input += statusLine(id);
  const auto start = Clock::now();
  bridge.write(input);
  bridge.readLines(static_cast<std::size_t>(requests), 120s);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("status replies per second (pipelined, %d requests): %.0f\n", requests,
              requests / seconds);
}

void latency(int requests) {
  ChildProcess bridge({CARETLINK_SIM_BRIDGE});
  std::vector<double> microseconds;
  for (int id = 0; id < requests; ++id) {
    const auto start = Clock::now();
    bridge.write(statusLine(id));
    bridge.readLines(static_cast<std::size_t>(id + 1), 5s);
    microseconds.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  std::sort(microseconds.begin(), microseconds.end());
  std::printf("round trip (one at a time, %d requests): median %.1f us, p99 %.1f us\n", requests,
              microseconds[microseconds.size() / 2], microseconds[microseconds.size() * 99 / 100]);
}

void largeLine() {
  const std::size_t size = 16'777'216;
  std::string line = R"({"id":1,"command":"paste-media","kind":"image","data":")";
  line += std::string(size - line.size() - 2, 'A');
  line += "\"}";
  ChildProcess bridge({CARETLINK_SIM_BRIDGE});
  const auto start = Clock::now();
  bridge.write(line + "\n");
  bridge.readLines(1, 60s);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  bridge.closeInput();
  bridge.waitForExit(10s);
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  std::printf(
      "16 MiB paste-media line: replied in %.1f ms, peak resident %.1f MiB (%.2fx the line)\n", ms,
      usage.ru_maxrss / 1024.0, usage.ru_maxrss * 1024.0 / double(size));
}

}  // namespace

int main() {
  throughput(200'000);
  latency(5'000);
  largeLine();
  return 0;
}
