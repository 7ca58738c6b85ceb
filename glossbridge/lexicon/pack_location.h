// Where the installed language pack lives: beside the program, never configured.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace glossbridge::lexicon {

// The places a pack is looked for, in order, for a program at `executable`:
//   <dir>/../share/glossbridge/<pack>   an installed program (<prefix>/bin/glossbridge)
//   <dir>/share/glossbridge/<pack>      the build tree (build/glossbridge/glossbridge)
std::vector<std::filesystem::path> packCandidates(const std::filesystem::path& executable);

// The running program's own path, from /proc/self/exe; absent when it cannot be read.
std::optional<std::filesystem::path> runningExecutable();

// The first candidate that exists for the running program, else the first candidate (so
// that opening it reports the pack missing), else an empty path.
std::filesystem::path locatePack();

}  // namespace glossbridge::lexicon
