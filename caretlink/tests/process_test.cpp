// The bridge as a process: framing, limits, reply bytes, end of input and signals.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "caretlink/tests/child_process.h"

namespace caretlink::testing {
namespace {

using namespace std::chrono_literals;

const std::string kInvalidReply7 = R"({"id":7,"result":{"code":"INVALID_REQUEST","ok":false}})"
                                   "\n";

std::string statusLine(long long id) {
  return R"({"id":)" + std::to_string(id) + R"(,"command":"status"})";
}

// A request line padded with spaces inside the object to exactly `size` bytes.
std::string padded(const std::string& command, std::size_t size) {
  std::string line = R"({"id":1,"command":")" + command + "\"";
  line += std::string(size - line.size() - 1, ' ');
  line += "}";
  return line;
}

TEST(Process, MalformedLinesAreDroppedSilently) {
  ChildProcess bridge({CARETLINK_SIM_BRIDGE});
  bridge.write(
      "\n"
      "[]\n"
      "{}\n"
      "not json\n"
      R"({"command":"status"})"
      "\n"
      R"({"id":"7","command":"status"})"
      "\n"
      R"({"id":7.5,"command":"status"})"
      "\n"
      R"({"id":true,"command":"status"})"
      "\n"
      R"({"id":9223372036854775808,"command":"status"})"
      "\n"
      R"({"id":7})"
      "\r\n");
  bridge.closeInput();
  ASSERT_EQ(bridge.waitForExit(5s), 0);
  EXPECT_EQ(bridge.output(), kInvalidReply7);
  EXPECT_EQ(bridge.errorOutput(), "");
}

TEST(Process, ExactReplyBytesAndOrder) {
  ChildProcess bridge({CARETLINK_SIM_BRIDGE});
  std::string input;
  for (int id = 1; id <= 50; ++id)
    input += statusLine(id) + "\n";
  input += R"({"id":-9223372036854775808,"command":"clear"})"
           "\n";
  input += R"({"id":3.0,"command":"status"})";  // last line without a line feed
  bridge.write(input);
  bridge.closeInput();
  ASSERT_EQ(bridge.waitForExit(5s), 0);
  std::string expected;
  const std::string result =
      R"({"appName":null,"clipboardRevision":1,"hasTarget":false,"trusted":true})";
  for (int id = 1; id <= 50; ++id) {
    expected += R"({"id":)" + std::to_string(id) + R"(,"result":)" + result + "}\n";
  }
  expected += R"({"id":-9223372036854775808,"result":)" + result + "}\n";
  expected += R"({"id":3,"result":)" + result + "}\n";
  EXPECT_EQ(bridge.output(), expected);
}

TEST(Process, LineSizeLimits) {
  struct Case {
    const char* name;
    std::string line;
    bool answered;
  } cases[] = {
      {"ordinary at the limit", padded("status", 100'000), true},
      {"ordinary one byte over", padded("status", 100'001), false},
      {"no command over the limit", R"({"id":1)" + std::string(100'000, ' ') + "}", false},
      {"media one byte over the ordinary limit", padded("paste-media", 100'001), true},
      {"manual at the hard limit", padded("paste-manual", 16'777'216), true},
      {"media over the hard limit", padded("paste-media", 16'777'217), false},
  };
  for (const auto& c : cases) {
    ChildProcess bridge({CARETLINK_SIM_BRIDGE});
    bridge.write(c.line + "\n" + statusLine(2) + "\n");
    bridge.closeInput();
    ASSERT_EQ(bridge.waitForExit(20s), 0) << c.name;
    EXPECT_EQ(bridge.output().find(R"({"id":1,)") == 0, c.answered) << c.name;
    EXPECT_NE(bridge.output().find(R"({"id":2,)"), std::string::npos) << c.name;
  }
}

TEST(Process, EndOfInputAndSigtermEndTheProcess) {
  for (const bool bySignal : {false, true}) {
    ChildProcess bridge({CARETLINK_SIM_BRIDGE});
    bridge.write(statusLine(1) + "\n");
    bridge.readLines(1, 5s);
    if (bySignal) {
      bridge.signal(SIGTERM);
    } else {
      bridge.closeInput();
    }
    // Generous bound: this guards against a hang, not a speed.
    EXPECT_EQ(bridge.waitForExit(3s), 0) << (bySignal ? "SIGTERM" : "end of input");
  }
}

TEST(Process, ProbeArgumentWithExtrasRunsTheBridge) {
  ChildProcess bridge({CARETLINK_BINARY, "--watch-keyboard", "extra"});
  bridge.write(statusLine(4) + "\n");
  bridge.closeInput();
  ASSERT_EQ(bridge.waitForExit(5s), 0);
  EXPECT_EQ(bridge.output().rfind(R"({"id":4,"result":{)", 0), 0u);
}

TEST(Process, ProbeWithoutKeyPressesEndsQuietly) {
  ChildProcess probe({CARETLINK_BINARY, "--watch-keyboard"});
  ASSERT_EQ(probe.waitForExit(10s), 0);
  EXPECT_EQ(probe.output(), "");
  EXPECT_EQ(probe.errorOutput(), "");
}

}  // namespace
}  // namespace caretlink::testing
