// Translation mode as a process: mode selection, request limits and decoding, and every
// outcome of the translation flow through the scripted facility. Each case checks the exact
// reply bytes, an empty standard error and exit status 0.
#include "glossbridge/tests/run_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace glossbridge::testing {
namespace {

struct Case {
  const char* name;
  std::vector<std::string> script;     // options of glossbridge_sim before "--"
  std::vector<std::string> arguments;  // the program's own arguments
  std::string input;
  std::string reply;
};

constexpr char kStatusRequest[] = R"({"command":"status"})";
constexpr char kInstalled[] = R"({"available":true,"supported":true})";
constexpr char kEarlyInvalid[] = R"({"available":false,"code":"INVALID_INPUT","supported":true})";
constexpr char kLateInvalid[] = R"({"available":true,"code":"INVALID_INPUT","supported":true})";
constexpr char kNotInstalled[] = R"({"available":false,"code":"NOT_INSTALLED","supported":true})";
constexpr char kUnsupported[] =
    R"({"available":false,"code":"LANGUAGE_UNSUPPORTED","supported":true})";
constexpr char kUnsupportedOs[] =
    R"({"available":false,"code":"UNSUPPORTED_OS","supported":false})";
constexpr char kInvalidPdf[] = R"({"code":"INVALID_PDF","truncated":false})";

// A status request padded with trailing white space to exactly `size` bytes.
std::string statusRequestOfSize(std::size_t size) {
  std::string request = kStatusRequest;
  request.resize(size, ' ');
  return request;
}

std::string translateRequest(const std::string& jsonText) {
  return R"({"command":"translate","text":)" + jsonText + "}";
}

std::string repeat(const std::string& piece, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i)
    out += piece;
  return out;
}

// U+1D400, two UTF-16 code units.
const std::string kNonBmp = "\xF0\x9D\x90\x80";

std::vector<Case> cases() {
  // 6000 units: one non-BMP character (2 units), 5996 letters, a space at each end.
  const std::string text6000 = " " + kNonBmp + repeat("a", 5996) + " ";
  const std::string text6001 = " " + kNonBmp + repeat("a", 5997) + " ";
  return {
      // Mode selection.
      {"NoArgumentsEmptyInput", {}, {}, "", kEarlyInvalid},
      {"NoArgumentsStatus", {}, {}, kStatusRequest, kInstalled},
      {"PdfTextSelectsPdfMode", {}, {"pdf-text"}, kStatusRequest, kInvalidPdf},
      {"PdfTextWithMoreArguments", {}, {"pdf-text", "x"}, kStatusRequest, kInstalled},
      {"PdfTextAfterAnotherArgument", {}, {"x", "pdf-text"}, kStatusRequest, kInstalled},
      {"PdfTextInUpperCase", {}, {"PDF-TEXT"}, kStatusRequest, kInstalled},
      {"PdfTextCapitalised", {}, {"Pdf-text"}, kStatusRequest, kInstalled},
      {"OtherArgument", {}, {"--verbose"}, kStatusRequest, kInstalled},
      {"EmptyArgument", {}, {""}, kStatusRequest, kInstalled},
      {"PdfBytesInTranslationMode",
       {},
       {"pdf-text", "pdf-text"},
       "%PDF-1.4\n%%EOF\n",
       kEarlyInvalid},

      // No translation facility (older than 26.0): input is not even read.
      {"AbsentFacilityStatus", {"--absent"}, {}, kStatusRequest, kUnsupportedOs},
      {"AbsentFacilityNotJson", {"--absent"}, {}, "not json at all", kUnsupportedOs},
      {"AbsentFacilityOversized", {"--absent"}, {}, statusRequestOfSize(60000), kUnsupportedOs},
      {"AbsentFacilityPdfModeStillWorks", {"--absent"}, {"pdf-text"}, "", kInvalidPdf},

      // The 50000-byte limit.
      {"Exactly50000Bytes", {}, {}, statusRequestOfSize(50000), kInstalled},
      {"Exactly50001Bytes", {}, {}, statusRequestOfSize(50001), kEarlyInvalid},
      {"Over50000BytesWhateverItHolds",
       {"--status=supported"},
       {},
       statusRequestOfSize(50001),
       kEarlyInvalid},
      {"Translate50000Bytes",
       {"--translate=text:ok"},
       {},
       translateRequest("\"" + repeat("a", 50000 - translateRequest("\"\"").size()) + "\""),
       kLateInvalid},  // decoded, then judged by the 6000-unit limit

      // Requests that are not an `Input`.
      {"BadJson", {}, {}, "{\"command\":", kEarlyInvalid},
      {"NotJson", {}, {}, "status", kEarlyInvalid},
      {"TrailingGarbage", {}, {}, std::string(kStatusRequest) + "x", kEarlyInvalid},
      {"TwoDocuments", {}, {}, std::string(kStatusRequest) + kStatusRequest, kEarlyInvalid},
      {"JsonArray", {}, {}, R"(["status"])", kEarlyInvalid},
      {"JsonString", {}, {}, R"("status")", kEarlyInvalid},
      {"JsonNull", {}, {}, "null", kEarlyInvalid},
      {"JsonNumber", {}, {}, "1", kEarlyInvalid},
      {"InvalidUtf8", {}, {}, "{\"command\":\"status\",\"x\":\"\xFF\"}", kEarlyInvalid},
      {"MissingCommand", {}, {}, R"({"text":"hello"})", kEarlyInvalid},
      {"NullCommand", {}, {}, R"({"command":null})", kEarlyInvalid},
      {"NumericCommand", {}, {}, R"({"command":1})", kEarlyInvalid},
      {"ArrayCommand", {}, {}, R"({"command":["status"]})", kEarlyInvalid},
      {"CommandKeyInOtherCase", {}, {}, R"({"Command":"status"})", kEarlyInvalid},
      {"NumericTextEvenForStatus", {}, {}, R"({"command":"status","text":5})", kEarlyInvalid},
      {"BooleanText", {}, {}, R"({"command":"translate","text":true})", kEarlyInvalid},
      {"ObjectText", {}, {}, R"({"command":"translate","text":{}})", kEarlyInvalid},
      {"NumericTextWhenNotInstalled",
       {"--status=supported"},
       {},
       R"({"command":"translate","text":5})",
       kEarlyInvalid},

      // Commands.
      {"UnknownCommand", {}, {}, R"({"command":"observe"})", kEarlyInvalid},
      {"EmptyCommand", {}, {}, R"({"command":""})", kEarlyInvalid},
      {"StatusCapitalised", {}, {}, R"({"command":"Status"})", kEarlyInvalid},
      {"TranslateInUpperCase", {}, {}, R"({"command":"TRANSLATE","text":"hi"})", kEarlyInvalid},
      {"CommandWithSpace", {}, {}, R"({"command":"status "})", kEarlyInvalid},
      {"UnknownCommandWhenUnsupported",
       {"--status=unsupported"},
       {},
       R"({"command":"x"})",
       kEarlyInvalid},
      {"ExtraKeyAccepted", {}, {}, R"({"command":"status","id":7,"extra":[1,2]})", kInstalled},
      {"StatusIgnoresText", {}, {}, R"({"command":"status","text":"hello"})", kInstalled},
      {"StatusWithNullText", {}, {}, R"({"command":"status","text":null})", kInstalled},

      // Status of the language pair, for both commands.
      {"StatusSupportedNotInstalled", {"--status=supported"}, {}, kStatusRequest, kNotInstalled},
      {"StatusUnsupported", {"--status=unsupported"}, {}, kStatusRequest, kUnsupported},
      {"TranslateSupportedNotInstalled",
       {"--status=supported"},
       {},
       translateRequest("\"hi\""),
       kNotInstalled},
      {"TranslateUnsupported",
       {"--status=unsupported"},
       {},
       translateRequest("\"hi\""),
       kUnsupported},
      {"TranslateWithoutTextNotInstalled",
       {"--status=supported"},
       {},
       R"({"command":"translate"})",
       kNotInstalled},
      {"TranslateBlankUnsupported",
       {"--status=unsupported"},
       {},
       translateRequest("\"  \""),
       kUnsupported},

      // The text of "translate", with the pair installed.
      {"TranslateWithoutText", {}, {}, R"({"command":"translate"})", kLateInvalid},
      {"TranslateNullText", {}, {}, R"({"command":"translate","text":null})", kLateInvalid},
      {"TranslateEmptyText", {}, {}, translateRequest(R"("")"), kLateInvalid},
      {"TranslateBlankText", {}, {}, translateRequest(R"(" \t\r\n\u000b\u000c ")"), kLateInvalid},
      {"TranslateUnicodeBlankText",
       {},
       {},
       translateRequest(R"("\u00a0\u0085\u1680\u2000\u200a\u2028\u2029\u202f\u205f\u3000")"),
       kLateInvalid},
      {"ZeroWidthSpaceIsText",
       {},
       {},
       translateRequest(R"("\u200b")"),
       "{\"available\":true,\"supported\":true,\"text\":\"lowLatency/lowLatency|\xE2\x80\x8B\"}"},
      {"Exactly6000Units",
       {},
       {},
       translateRequest("\"" + text6000 + "\""),
       R"({"available":true,"supported":true,"text":"lowLatency/lowLatency|)" + text6000 + "\"}"},
      {"Exactly6001Units", {}, {}, translateRequest("\"" + text6001 + "\""), kLateInvalid},

      // The translation call.
      {"UntrimmedTextPassedUnchanged",
       {},
       {},
       translateRequest(R"("  Good morning\n\t")"),
       R"({"available":true,"supported":true,"text":"lowLatency/lowLatency|  Good morning\n\t"})"},
      {"NoLowLatencyBefore26_4",
       {"--no-low-latency"},
       {},
       translateRequest(R"(" hi ")"),
       R"({"available":true,"supported":true,"text":"standard/standard| hi "})"},
      {"Translated",
       {"--translate=text:早上好"},
       {},
       translateRequest(R"("Good morning")"),
       R"({"available":true,"supported":true,"text":"早上好"})"},
      {"WhiteSpaceTranslationReturnedAsIs",
       {"--translate=text:  "},
       {},
       translateRequest(R"("hi")"),
       R"({"available":true,"supported":true,"text":"  "})"},
      {"QuotesAndControlsEscaped",
       {"--translate=echo"},
       {},
       translateRequest(R"("say \"hi\"\\ \u0001")"),
       R"({"available":true,"supported":true,"text":"lowLatency/lowLatency|say \"hi\"\\ \u0001"})"},
      {"TranslationFails",
       {"--translate=fail"},
       {},
       translateRequest(R"("hi")"),
       R"({"available":true,"code":"TRANSLATION_FAILED","supported":true})"},
      {"EmptyTranslation",
       {"--translate=empty"},
       {},
       translateRequest(R"("hi")"),
       R"({"available":true,"code":"EMPTY_RESULT","supported":true})"},
  };
}

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class TranslationMode : public ::testing::TestWithParam<Case> {};

TEST_P(TranslationMode, RepliesExactly) {
  const Case& c = GetParam();
  std::vector<std::string> argv = {GLOSSBRIDGE_SIM_PATH};
  argv.insert(argv.end(), c.script.begin(), c.script.end());
  argv.push_back("--");
  argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
  const ProcessResult run = runProcess(argv, withInput(c.input));
  EXPECT_EQ(run.out, c.reply);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitStatus, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TranslationMode, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Without the facility, standard input is never read: an endless writer does not hold the
// reply back.
TEST(TranslationModeProcess, AbsentFacilityDoesNotReadInput) {
  const ProcessResult run =
      runProcess({GLOSSBRIDGE_SIM_PATH, "--absent", "--"}, withEndlessInput());
  EXPECT_EQ(run.out, kUnsupportedOs);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 0);
}

// An unreadable standard input is answered like a request that cannot be decoded.
TEST(TranslationModeProcess, ReadErrorGivesInvalidInput) {
  const int directory = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(directory, 0);
  const ProcessResult run = runProcess({GLOSSBRIDGE_SIM_PATH, "--"}, withInputFd(directory));
  ::close(directory);
  EXPECT_EQ(run.out, kEarlyInvalid);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitStatus, 0);
}

// A reader that went away: the write fails, and the exit status is still 0.
TEST(TranslationModeProcess, ClosedOutputStillExitsZero) {
  ::signal(SIGPIPE, SIG_IGN);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGPIPE, SIG_DFL);  // as a host would leave it
    ::dup2(fds[1], 1);
    const int devnull = ::open("/dev/null", O_RDONLY);
    ::dup2(devnull, 0);
    ::close(fds[0]);
    ::execl(GLOSSBRIDGE_SIM_PATH, GLOSSBRIDGE_SIM_PATH, "--absent", "--", nullptr);
    ::_exit(127);
  }
  ::close(fds[0]);
  ::close(fds[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The real program on Linux: the pair is installed when the language pack the build puts
// beside the program loads and checks out.
TEST(TranslationModeProcess, LinuxFacilityTranslatesWithTheBuiltPack) {
  const ProcessResult status = runProcess({GLOSSBRIDGE_PATH}, withInput(kStatusRequest));
  EXPECT_EQ(status.out, kInstalled);
  const ProcessResult run =
      runProcess({GLOSSBRIDGE_PATH}, withInput(translateRequest("\"  Thank you!\\n\"")));
  EXPECT_EQ(run.out, R"({"available":true,"supported":true,"text":"  谢谢！\n"})");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitStatus, 0);
}

// A copy of the program whose pack is missing, cut short or corrupt: the pair is supported
// but not installed, for every request, and the program never fails.
TEST(TranslationModeProcess, LinuxFacilityWithoutAUsablePackReportsNotInstalled) {
  const std::filesystem::path built = GLOSSBRIDGE_PATH;
  const std::optional<std::string> pack =
      readFile((built.parent_path() / "share/glossbridge/en-zh-Hans.lexpack").string());
  ASSERT_TRUE(pack) << "the build puts the language pack beside the program";
  std::string corrupt = *pack;
  corrupt[corrupt.size() / 2] ^= 0x20;
  const std::pair<const char*, std::optional<std::string>> states[] = {
      {"missing", std::nullopt},
      {"truncated", pack->substr(0, pack->size() / 3)},
      {"corrupt", corrupt},
      {"empty", std::string()},
  };
  char pattern[] = "/tmp/glossbridge-pack-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::filesystem::path directory = pattern;
  const std::filesystem::path program = directory / "glossbridge";
  std::filesystem::copy_file(built, program);
  std::filesystem::create_directories(directory / "share/glossbridge");
  // With and without the manifest that names the pack's engine.
  for (const bool manifest : {false, true}) {
    if (manifest)
      std::filesystem::copy_file(built.parent_path() / "share/glossbridge/en-zh-Hans.manifest",
                                 directory / "share/glossbridge/en-zh-Hans.manifest");
    for (const auto& [state, bytes] : states) {
      const std::filesystem::path packPath = directory / "share/glossbridge/en-zh-Hans.lexpack";
      std::filesystem::remove(packPath);
      if (bytes)
        std::ofstream(packPath, std::ios::binary) << *bytes;
      for (const std::string& request : {std::string(kStatusRequest), translateRequest("\"hi\""),
                                         std::string(R"({"command":"translate"})")}) {
        const ProcessResult run = runProcess({program.string()}, withInput(request));
        EXPECT_EQ(run.out, kNotInstalled) << state << ", manifest " << manifest << ": " << request;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exitStatus, 0);
      }
    }
  }
  std::filesystem::remove_all(directory);
}

// The engine is chosen from the packs installed beside the program: a pack that brings its own
// engine library is used without rebuilding the program; one that cannot be used (library
// missing, writable by others, its data missing, an engine this program does not know) leaves
// the built-in engine in charge.
TEST(TranslationModeProcess, LinuxFacilityChoosesTheEngineFromTheInstalledPacks) {
  const std::filesystem::path built = GLOSSBRIDGE_PATH;
  char pattern[] = "/tmp/glossbridge-engines-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::filesystem::path directory = pattern;
  const std::filesystem::path share = directory / "share/glossbridge";
  std::filesystem::create_directories(share);
  std::filesystem::copy_file(built, directory / "glossbridge");
  for (const char* file : {"en-zh-Hans.lexpack", "en-zh-Hans.manifest"})
    std::filesystem::copy_file(built.parent_path() / "share/glossbridge" / file, share / file);
  std::filesystem::copy_file(GLOSSBRIDGE_ECHO_ENGINE_PATH, share / "libecho.so");
  std::ofstream(share / "echo.bin") << "model";
  const std::string builtIn = R"({"available":true,"supported":true,"text":"谢谢"})";
  const std::string echoed = R"({"available":true,"supported":true,"text":"[echo] thank you"})";

  const struct {
    const char* name;
    std::string manifest;
    std::filesystem::perms libraryPermissions;
    std::string reply;
  } cases[] = {
      {"added engine", "engine: plugin\npair: en-zh-Hans\ndata: echo.bin\nlibrary: libecho.so\n",
       std::filesystem::perms::owner_all, echoed},
      {"library missing", "engine: plugin\npair: en-zh-Hans\ndata: echo.bin\nlibrary: libnone.so\n",
       std::filesystem::perms::owner_all, builtIn},
      {"library writable by others",
       "engine: plugin\npair: en-zh-Hans\ndata: echo.bin\nlibrary: libecho.so\n",
       std::filesystem::perms::owner_all | std::filesystem::perms::others_write, builtIn},
      {"data missing", "engine: plugin\npair: en-zh-Hans\ndata: none.bin\nlibrary: libecho.so\n",
       std::filesystem::perms::owner_all, builtIn},
      {"unknown engine", "engine: quantum\npair: en-zh-Hans\ndata: echo.bin\n",
       std::filesystem::perms::owner_all, builtIn},
      {"another pair", "engine: plugin\npair: en-fr\ndata: echo.bin\nlibrary: libecho.so\n",
       std::filesystem::perms::owner_all, builtIn},
  };
  for (const auto& c : cases) {
    std::ofstream(share / "added.manifest", std::ios::trunc) << c.manifest;
    std::filesystem::permissions(share / "libecho.so", c.libraryPermissions);
    const ProcessResult run = runProcess({(directory / "glossbridge").string()},
                                         withInput(translateRequest("\"thank you\"")));
    EXPECT_EQ(run.out, c.reply) << c.name;
    EXPECT_EQ(run.err, "") << c.name;
    EXPECT_EQ(run.exitStatus, 0) << c.name;
  }
  std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace glossbridge::testing
