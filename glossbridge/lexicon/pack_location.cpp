#include "glossbridge/lexicon/pack_location.h"

#include "glossbridge/lexicon/pack_format.h"

namespace glossbridge::lexicon {

std::vector<std::filesystem::path> packCandidates(const std::filesystem::path& executable) {
  const std::filesystem::path directory = executable.parent_path();
  return {directory / ".." / "share" / "glossbridge" / kPackFileName,
          directory / "share" / "glossbridge" / kPackFileName};
}

std::optional<std::filesystem::path> runningExecutable() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error)
    return std::nullopt;
  return path;
}

std::filesystem::path locatePack() {
  const std::optional<std::filesystem::path> executable = runningExecutable();
  if (!executable)
    return {};
  const std::vector<std::filesystem::path> candidates = packCandidates(*executable);
  for (const std::filesystem::path& candidate : candidates) {
    std::error_code error;
    if (std::filesystem::exists(candidate, error))
      return candidate;
  }
  return candidates.front();
}

}  // namespace glossbridge::lexicon
