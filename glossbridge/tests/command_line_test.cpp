// The person-facing arguments of the program: help, version, and the language pack check,
// with the pack in place and with a program that has none beside it. Every other argument list
// is a request run (translation_mode_test.cpp).
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "glossbridge/command_line.h"
#include "glossbridge/tests/run_process.h"

namespace glossbridge::testing {
namespace {

namespace fs = std::filesystem;

TEST(CommandLine, OnlyAWholeSingleArgumentIsAnOption) {
  struct Case {
    std::vector<std::string> arguments;
    RunMode mode;
  };
  const Case cases[] = {
      {{}, RunMode::request},
      {{"--help"}, RunMode::help},
      {{"--version"}, RunMode::version},
      {{"--diagnose"}, RunMode::diagnose},
      {{"pdf-text"}, RunMode::request},
      {{"--help", "x"}, RunMode::request},
      {{"pdf-text", "--version"}, RunMode::request},
      {{"--Diagnose"}, RunMode::request},
  };
  for (const Case& c : cases)
    EXPECT_EQ(selectRunMode(c.arguments), c.mode) << ::testing::PrintToString(c.arguments);
}

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutput) {
  const ProcessResult version = runProcess({GLOSSBRIDGE_PATH, "--version"}, withInput(""));
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_TRUE(version.out.starts_with("glossbridge 0.")) << version.out;
  const ProcessResult help = runProcess({GLOSSBRIDGE_PATH, "--help"}, withInput(""));
  EXPECT_EQ(help.exitStatus, 0);
  for (const char* named : {"pdf-text", "--diagnose", "status", "translate"})
    EXPECT_NE(help.out.find(named), std::string::npos) << named;
  EXPECT_EQ(version.err + help.err, "");
}

TEST(CommandLine, DiagnosisFindsThePackBesideTheProgram) {
  const ProcessResult check = runProcess({GLOSSBRIDGE_PATH, "--diagnose"}, withInput(""));
  EXPECT_EQ(check.exitStatus, 0) << check.out;
  EXPECT_NE(check.out.find("share/glossbridge/en-zh-Hans.lexpack: a file of"), std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find(": ok, "), std::string::npos) << check.out;
}

TEST(CommandLine, DiagnosisOfAProgramWithoutAPackSaysWhereItLookedAndWhatToDo) {
  const fs::path folder =
      fs::temp_directory_path() / ("glossbridge-alone-" + std::to_string(::getpid()));
  fs::create_directories(folder / "bin");
  const fs::path program = folder / "bin" / "glossbridge";
  fs::copy_file(GLOSSBRIDGE_PATH, program, fs::copy_options::overwrite_existing);

  const ProcessResult check = runProcess({program.string(), "--diagnose"}, withInput(""));
  fs::remove_all(folder);
  EXPECT_EQ(check.exitStatus, 1);
  const std::string installed = (folder / "share/glossbridge/en-zh-Hans.lexpack").string();
  EXPECT_NE(check.out.find(installed + ": nothing there"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("missing."), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("What to do:"), std::string::npos) << check.out;
}

}  // namespace
}  // namespace glossbridge::testing
