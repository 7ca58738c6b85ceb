// The real program with standard streams that end early or fail: standard input empty, cut
// off inside a request or a document, closed, or open for writing only (every read fails);
// standard output closed. Whatever happens, the program writes nothing to standard error,
// exits with status 0, and, where it can write, sends the one reply the failure calls for.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "glossbridge/tests/run_process.h"

namespace glossbridge::testing {
namespace {

namespace fs = std::filesystem;

const std::string kInvalidInput = R"({"available":false,"code":"INVALID_INPUT","supported":true})";
const std::string kInvalidPdf = R"({"code":"INVALID_PDF","truncated":false})";
const std::string kTranslate = R"({"command":"translate","text":"Thank you!"})";

// A descriptor open for writing only: reading it fails with EBADF.
class WriteOnlyInput {
 public:
  WriteOnlyInput() {
    std::string pattern = (fs::temp_directory_path() / "glossbridge-input-XXXXXX").string();
    fd_ = ::mkstemp(pattern.data());
    path_ = pattern;
    ::close(fd_);
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
  }
  ~WriteOnlyInput() {
    ::close(fd_);
    fs::remove(path_);
  }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  fs::path path_;
};

struct Case {
  const char* name;
  std::vector<std::string> arguments;
  std::function<ProcessOptions()> input;
  std::string reply;
};

std::vector<Case> cases() {
  return {
      {"EmptyRequest", {}, [] { return withInput(""); }, kInvalidInput},
      {"RequestCutOffInsideAString",
       {},
       [] { return withInput(kTranslate.substr(0, 30)); },
       kInvalidInput},
      {"RequestCutOffAfterAKey", {}, [] { return withInput(R"({"command":)"); }, kInvalidInput},
      {"NoStandardInput", {}, [] { return withoutInput(); }, kInvalidInput},
      {"EmptyDocument", {"pdf-text"}, [] { return withInput(""); }, kInvalidPdf},
      {"DocumentCutOffAfterItsHeader",
       {"pdf-text"},
       [] { return withInput("%PDF-1.7\n%\xE2\xE3"); },
       kInvalidPdf},
      {"NoStandardInputForADocument", {"pdf-text"}, [] { return withoutInput(); }, kInvalidPdf},
  };
}

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class EndedInput : public ::testing::TestWithParam<Case> {};

TEST_P(EndedInput, GivesItsReplyAndExitsZero) {
  const Case& c = GetParam();
  std::vector<std::string> argv{GLOSSBRIDGE_PATH};
  argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
  const ProcessResult run = runProcess(argv, c.input());
  EXPECT_EQ(run.out, c.reply);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitStatus, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, EndedInput, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every read fails: translation mode answers as for a request it cannot decode, PDF-text mode
// as for an unreadable document.
TEST(FailingInput, WriteOnlyInputIsAnsweredInBothModes) {
  for (const auto& [arguments, reply] :
       {std::pair{std::vector<std::string>{}, kInvalidInput},
        std::pair{std::vector<std::string>{"pdf-text"}, kInvalidPdf}}) {
    WriteOnlyInput input;
    std::vector<std::string> argv{GLOSSBRIDGE_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const ProcessResult run = runProcess(argv, withInputFd(input.fd()));
    EXPECT_EQ(run.out, reply) << (arguments.empty() ? "translation" : "pdf-text");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitStatus, 0);
  }
}

// Nowhere to write the reply: the write fails, and that is all.
TEST(FailingOutput, ClosedStandardOutputStillExitsZero) {
  for (const auto& [arguments, input] :
       {std::pair{std::vector<std::string>{}, kTranslate},
        std::pair{std::vector<std::string>{}, std::string("{")},
        std::pair{std::vector<std::string>{"pdf-text"}, std::string("%PDF-1.7\n")}}) {
    std::vector<std::string> argv{GLOSSBRIDGE_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ProcessOptions options = withInput(input);
    options.noOutput = true;
    const ProcessResult run = runProcess(argv, options);
    EXPECT_EQ(run.err, "") << input;
    EXPECT_EQ(run.exitStatus, 0) << input;
    EXPECT_EQ(run.signal, 0) << input;
  }
}

}  // namespace
}  // namespace glossbridge::testing
