#include "glossbridge/platform/linux/pack_diagnosis.h"

#include <poppler-version.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <variant>

#include "glossbridge/lexicon/pack.h"
#include "glossbridge/lexicon/pack_location.h"

namespace glossbridge {
namespace {

namespace fs = std::filesystem;

// What is at one candidate place, in a few words.
std::string describePlace(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error || !fs::exists(status))
    return "nothing there";
  if (!fs::is_regular_file(status))
    return "there, but not a regular file";
  const auto size = fs::file_size(path, error);
  std::string text =
      "a file of " + (error ? std::string("unknown size") : std::to_string(size) + " bytes");
  if (::access(path.c_str(), R_OK) != 0)
    text += ", not readable: " + std::string(std::strerror(errno));
  return text;
}

}  // namespace

bool diagnosePack(std::ostream& out) {
  out << "glossbridge language pack check\n\n";
  const auto executable = lexicon::runningExecutable();
  if (!executable) {
    out << "  The program's own path could not be read (/proc/self/exe), so the pack, which is\n"
           "  looked for beside it, cannot be found. What to do: run glossbridge on Linux with\n"
           "  /proc mounted.\n";
    return false;
  }
  out << "Program: " << executable->string() << "\nLooked for the pack at, in order:\n";
  for (const fs::path& candidate : lexicon::packCandidates(*executable)) {
    out << "  " << candidate.lexically_normal().string() << ": " << describePlace(candidate)
        << '\n';
  }

  const fs::path chosen = lexicon::locatePack();
  out << "\nOpening " << chosen.lexically_normal().string() << ": ";
  const auto opened = lexicon::Pack::open(chosen, lexicon::Strategy::standard);
  bool ready = false;
  if (const auto* pack = std::get_if<lexicon::Pack>(&opened)) {
    out << "ok, " << pack->entryCount() << " phrases.\n";
    ready = true;
  } else if (std::get<lexicon::PackProblem>(opened) == lexicon::PackProblem::missing) {
    out << "missing.\n"
           "  Translation answers NOT_INSTALLED. What to do: install the glossbridge package, or\n"
           "  run cmake --install for this build (the pack goes to <prefix>/share/glossbridge/),\n"
           "  or build it (scripts/setup installs the dictionary data it is made from).\n";
  } else {
    out << "damaged: the file is unreadable, incomplete, or fails its checksum.\n"
           "  Translation answers NOT_INSTALLED. What to do: install the pack again (reinstall\n"
           "  the glossbridge package, or rebuild and run cmake --install).\n";
  }
  out << "\nPDF library: poppler " << poppler::version_string() << '\n';
  out.flush();
  return ready;
}

}  // namespace glossbridge
