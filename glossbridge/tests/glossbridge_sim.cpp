// glossbridge with a scripted translation facility, for process-level tests. Options before
// "--" script the facility; the arguments after "--" are the program's own argument list.
// Standard streams and the PDF library are the real ones.
//
//   --absent              no translation facility (an operating system older than 26.0)
//   --no-low-latency      the facility offers no low-latency strategy (older than 26.4)
//   --status=installed|supported|unsupported
//   --translate=echo|empty|fail|text:TEXT
//
// "echo" answers "<status strategy>/<session strategy>|<text as received>".
#include "glossbridge/helper.h"
#include "glossbridge/platform/sim/translation_facility_sim.h"

#include <csignal>
#include <string>
#include <string_view>
#include <vector>

namespace {

using glossbridge::LanguageStatus;
using glossbridge::SimTranslationFacility;

bool parseOption(std::string_view option, SimTranslationFacility::Script& script) {
  const auto value = [&](std::string_view prefix) -> std::optional<std::string_view> {
    if (!option.starts_with(prefix))
      return std::nullopt;
    return option.substr(prefix.size());
  };
  if (option == "--absent") {
    script.present = false;
  } else if (option == "--no-low-latency") {
    script.lowLatency = false;
  } else if (const auto status = value("--status=")) {
    if (*status == "installed")
      script.status = LanguageStatus::installed;
    else if (*status == "supported")
      script.status = LanguageStatus::supported;
    else if (*status == "unsupported")
      script.status = LanguageStatus::unsupported;
    else
      return false;
  } else if (const auto outcome = value("--translate=")) {
    using Outcome = SimTranslationFacility::Outcome;
    if (*outcome == "echo") {
      script.outcome = Outcome::echo;
    } else if (*outcome == "empty") {
      script.outcome = Outcome::empty;
    } else if (*outcome == "fail") {
      script.outcome = Outcome::failure;
    } else if (outcome->starts_with("text:")) {
      script.outcome = Outcome::fixed;
      script.fixedText = std::string(outcome->substr(5));
    } else {
      return false;
    }
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  SimTranslationFacility::Script script;
  int next = 1;
  for (; next < argc && std::string_view(argv[next]) != "--"; ++next) {
    if (!parseOption(argv[next], script))
      return 2;  // a mistake in the test, not a behaviour of the program
  }
  if (next == argc)
    return 2;
  const std::vector<std::string> arguments(argv + next + 1, argv + argc);

  glossbridge::Platform platform = glossbridge::makePlatform();
  platform.translation = std::make_unique<SimTranslationFacility>(script);
  glossbridge::Helper::main(platform, arguments);
  return 0;
}
