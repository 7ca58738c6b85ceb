// PDF-text mode as a process, on documents made at test time by real tools (PostScript
// converted by Ghostscript; emptied, padded and encrypted by qpdf). Each case checks the exact
// reply bytes, an empty standard error and exit status 0.
#include "common/utf16.h"
#include "glossbridge/tests/run_process.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace glossbridge::testing {
namespace {

namespace fs = std::filesystem;

struct MakeOptions {
  std::optional<std::string> userPassword;  // encrypted with this user password ("" allowed)
  std::optional<std::size_t> padTo;         // padded to exactly this many bytes
};

MakeOptions withPassword(std::string password) {
  MakeOptions options;
  options.userPassword = std::move(password);
  return options;
}
MakeOptions padded(std::size_t size) {
  MakeOptions options;
  options.padTo = size;
  return options;
}

class PdfText : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "glossbridge-pdf-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The bytes of a PDF whose pages hold `pages` ("\n" between lines; "" for a page without
  // text), made by tests/make_pdf.py.
  std::string makePdf(const std::vector<std::string>& pages, const MakeOptions& options = {}) {
    const std::string out = (dir_ / ("doc" + std::to_string(++count_) + ".pdf")).string();
    std::vector<std::string> argv = {"/usr/bin/env", "python3", MAKE_PDF_SCRIPT, out};
    if (options.userPassword && options.userPassword->empty())
      argv.push_back("--empty-password");
    else if (options.userPassword)
      argv.insert(argv.end(), {"--user-password", *options.userPassword});
    if (options.padTo)
      argv.insert(argv.end(), {"--pad-to", std::to_string(*options.padTo)});
    const ProcessResult made =
        runProcess(argv, withInput(nlohmann::json(pages).dump(), std::chrono::minutes(2)));
    EXPECT_EQ(made.exitStatus, 0) << made.err;
    std::optional<std::string> bytes = readFile(out);
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or("");
  }

  static ProcessResult extract(const std::string& input) {
    return runProcess({GLOSSBRIDGE_PATH, "pdf-text"}, withInput(input));
  }

  // Runs PDF-text mode on `input` and checks the reply and the process's conduct.
  static void expectReply(const std::string& input, const std::string& reply) {
    const ProcessResult run = extract(input);
    EXPECT_EQ(run.out, reply);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitStatus, 0);
  }

  static std::string textReply(const std::string& text, bool truncated) {
    return nlohmann::json({{"text", text}, {"truncated", truncated}}).dump();
  }
  static std::string codeReply(const std::string& code) {
    return nlohmann::json({{"code", code}, {"truncated", false}}).dump();
  }

 private:
  fs::path dir_;
  int count_ = 0;
};

std::string heading(int page) { return "第 " + std::to_string(page) + " 页\n"; }

// `count` lines of `width` characters cycling through the letters, one line after another.
std::string lines(std::size_t count, std::size_t width) {
  std::string text;
  for (std::size_t n = 0; n < count; ++n) {
    if (n)
      text += '\n';
    for (std::size_t i = 0; i < width; ++i)
      text += static_cast<char>('a' + (n + i) % 26);
  }
  return text;
}

const std::string kNonBmp = "\xF0\x9D\x90\x80";  // U+1D400
const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD

TEST_F(PdfText, EmptyMiddlePageKeepsTheNumberingGap) {
  expectReply(makePdf({"Alpha line one\nAlpha line two", "", "Gamma"}),
              textReply(heading(1) + "Alpha line one\nAlpha line two\n\n" + heading(3) + "Gamma",
                        false));
}

TEST_F(PdfText, ChineseAndNonBmpTextPassThrough) {
  expectReply(makePdf({"中文 文本 " + kNonBmp}), textReply(heading(1) + "中文 文本 " + kNonBmp, false));
}

TEST_F(PdfText, WhiteSpaceOnlyPageCountsAsEmpty) {
  expectReply(makePdf({"   ", "Second"}), textReply(heading(2) + "Second", false));
}

TEST_F(PdfText, MoreThanTwentyPagesAreTruncatedThoughTheBudgetRemains) {
  std::vector<std::string> pages(25, "");
  pages[0] = "Only a little text";
  pages[22] = "never read";
  expectReply(makePdf(pages), textReply(heading(1) + "Only a little text", true));
}

TEST_F(PdfText, TextOnlyAfterPageTwentyGivesEmptySample) {
  std::vector<std::string> pages(25, "");
  pages[20] = "Page twenty-one";
  pages[24] = "Page twenty-five";
  expectReply(makePdf(pages), codeReply("EMPTY_PDF_SAMPLE"));
}

TEST_F(PdfText, TwentyPagesReadInFull) {
  std::vector<std::string> pages(20, "");
  pages[19] = "Last page";
  expectReply(makePdf(pages), textReply(heading(20) + "Last page", false));
}

TEST_F(PdfText, TwentyEmptyPagesGiveEmptyPdf) {
  expectReply(makePdf(std::vector<std::string>(20, "")), codeReply("EMPTY_PDF"));
}

TEST_F(PdfText, NoPagesGiveEmptyPdf) { expectReply(makePdf({}), codeReply("EMPTY_PDF")); }

TEST_F(PdfText, FirstPageLongerThanTheBudgetIsCut) {
  const std::string text = lines(60, 100);  // 6059 units
  const std::string reply = common::utf16Prefix(heading(1) + text, 4000);
  ASSERT_EQ(common::utf16Length(reply), 4000u);
  expectReply(makePdf({text, "More"}), textReply(reply, true));
}

// Two blocks that spend the budget exactly: 6 + 2999 units, then 2 + 6 + 987 units.
const std::string kExactFirst = lines(30, 99);
const std::string kExactSecond = lines(13, 75);
const std::string kExactSample = heading(1) + kExactFirst + "\n\n" + heading(2) + kExactSecond;

TEST_F(PdfText, ExactBudgetWithNothingAfter) {
  ASSERT_EQ(common::utf16Length(kExactSample), 4000u);
  expectReply(makePdf({kExactFirst, kExactSecond}), textReply(kExactSample, false));
}

TEST_F(PdfText, ExactBudgetThenMoreTextIsTruncated) {
  expectReply(makePdf({kExactFirst, kExactSecond, "", "More"}), textReply(kExactSample, true));
}

TEST_F(PdfText, ExactBudgetThenOnlyEmptyPages) {
  expectReply(makePdf({kExactFirst, kExactSecond, "", ""}), textReply(kExactSample, false));
}

// Page 1 of 3993 units leaves 1 unit of budget: the cut falls on the next block.
const std::string kLongFirst = lines(39, 100) + "\n" + lines(1, 54);

TEST_F(PdfText, CutInsideASurrogatePairEndsWithReplacement) {
  const std::string page = kLongFirst + kNonBmp + "xyz";
  const std::string sample = heading(1) + kLongFirst + kReplacement;
  ASSERT_EQ(common::utf16Length(sample), 4000u);
  expectReply(makePdf({page}), textReply(sample, true));
}

TEST_F(PdfText, CutInsideASeparator) {
  ASSERT_EQ(common::utf16Length(kLongFirst), 3993u);
  expectReply(makePdf({kLongFirst, "", "Next"}), textReply(heading(1) + kLongFirst + "\n", true));
}

TEST_F(PdfText, CutInsideAHeading) {
  const std::string first = kLongFirst.substr(0, kLongFirst.size() - 3);  // 3990 units
  expectReply(makePdf({first, "Next"}), textReply(heading(1) + first + "\n\n第 ", true));
}

TEST_F(PdfText, InputOfExactlyTheLimitIsOpened) {
  const std::string pdf = makePdf({"Padded document"}, padded(8388608));
  ASSERT_EQ(pdf.size(), 8388608u);
  expectReply(pdf, textReply(heading(1) + "Padded document", false));
}

TEST_F(PdfText, InputOneByteOverTheLimitIsRefused) {
  const std::string pdf = makePdf({"Padded document"}, padded(8388609));
  ASSERT_EQ(pdf.size(), 8388609u);
  expectReply(pdf, codeReply("FILE_TOO_LARGE"));
}

// The rest of an oversized input is never read: an endless writer gets the reply at once.
TEST_F(PdfText, OversizedInputIsRefusedWithoutReadingTheRest) {
  const ProcessResult run = runProcess({GLOSSBRIDGE_PATH, "pdf-text"}, withEndlessInput());
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.out, codeReply("FILE_TOO_LARGE"));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitStatus, 0);
}

TEST_F(PdfText, EmptyInputIsInvalid) { expectReply("", codeReply("INVALID_PDF")); }

TEST_F(PdfText, OtherBytesAreInvalid) {
  expectReply("Hello, this is not a PDF document.\n", codeReply("INVALID_PDF"));
  expectReply("%PDF-1.7\n", codeReply("INVALID_PDF"));
}

TEST_F(PdfText, UnreadableInputIsInvalid) {
  const int directory = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(directory, 0);
  const ProcessResult run = runProcess({GLOSSBRIDGE_PATH, "pdf-text"}, withInputFd(directory));
  ::close(directory);
  EXPECT_EQ(run.out, codeReply("INVALID_PDF"));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitStatus, 0);
}

TEST_F(PdfText, PasswordProtectedIsEncrypted) {
  expectReply(makePdf({"Secret"}, withPassword("pw")), codeReply("ENCRYPTED_PDF"));
}

TEST_F(PdfText, EncryptedWithEmptyPasswordIsEncrypted) {
  expectReply(makePdf({"Secret"}, withPassword("")), codeReply("ENCRYPTED_PDF"));
}

// Only the single argument "pdf-text" selects this mode; otherwise the PDF is a bad request.
TEST_F(PdfText, OtherArgumentListsReadTheDocumentAsARequest) {
  const std::string pdf = makePdf({"Text"});
  const std::string invalidInput = R"({"available":false,"code":"INVALID_INPUT","supported":true})";
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"PDF-TEXT"}, {"pdf-text", "pdf-text"}, {}}) {
    std::vector<std::string> argv = {GLOSSBRIDGE_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const ProcessResult run = runProcess(argv, withInput(pdf));
    EXPECT_EQ(run.out, invalidInput);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitStatus, 0);
  }
}

// Damaged and hostile documents: every one gets one reply and exit status 0, quickly, and
// nothing reaches standard error.
TEST_F(PdfText, DamagedDocumentsNeverCrashOrSpeak) {
  const std::string pdf = makePdf({"First page text", "", "Third page text"});
  std::vector<std::string> inputs;
  for (std::size_t cut : {9ul, 100ul, pdf.size() / 3, pdf.size() / 2, pdf.size() - 200,
                          pdf.size() - 30, pdf.size() - 1})
    inputs.push_back(pdf.substr(0, cut));
  std::uint32_t seed = 12345;
  for (int round = 0; round < 40; ++round) {
    std::string damaged = pdf;
    for (int flips = 0; flips < 1 + round % 8; ++flips) {
      seed = seed * 1664525u + 1013904223u;
      damaged[seed % damaged.size()] = static_cast<char>(seed >> 24);
    }
    inputs.push_back(damaged);
  }
  const std::string catalog = "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n";
  const std::string trailer = "trailer << /Root 1 0 R >>\n%%EOF\n";
  inputs.push_back("%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 1 0 R >> endobj\n" +
                   trailer);  // the catalog is its own page tree
  inputs.push_back(catalog + "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 2 >> endobj\n" +
                   "3 0 obj << /Type /Pages /Kids [2 0 R] /Count 2 /Parent 2 0 R >> endobj\n" +
                   trailer);  // a cycle in the page tree
  inputs.push_back(catalog + "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 2147483647 >> endobj\n" +
                   "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 9 9] >> endobj\n" +
                   trailer);  // a page count far beyond the pages
  inputs.push_back(catalog + "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n" +
                   "3 0 obj << /Type /Page /Parent 2 0 R /Contents 4 0 R >> endobj\n" +
                   "4 0 obj << /Length 99999999 >> stream\nBT (x) Tj ET\nendstream endobj\n" +
                   trailer);  // a stream length past the end
  inputs.push_back("%PDF-1.4\n" + std::string(100000, '[') + "\n%%EOF\n");
  inputs.push_back("%PDF-1.4\nxref\n0 99999999\ntrailer << /Size 99999999 >>\nstartxref\n9\n%%EOF");

  const std::vector<std::string> allowed = {
      codeReply("INVALID_PDF"), codeReply("EMPTY_PDF"), codeReply("EMPTY_PDF_SAMPLE"),
      codeReply("ENCRYPTED_PDF")};
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const ProcessResult run =
        runProcess({GLOSSBRIDGE_PATH, "pdf-text"}, withInput(inputs[i], std::chrono::seconds(20)));
    SCOPED_TRACE("input " + std::to_string(i));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");
    const auto reply = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_TRUE(reply.is_object()) << run.out;
    if (!reply.contains("text")) {
      EXPECT_NE(std::find(allowed.begin(), allowed.end(), run.out), allowed.end()) << run.out;
    }
  }
}

}  // namespace
}  // namespace glossbridge::testing
