#include "glossbridge/platform/linux/language_pack_manifest.h"

namespace glossbridge {

namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// A manifest may only point at files in its own folder.
bool isPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace

std::optional<LanguagePackManifest> parseManifest(std::string_view text) {
  LanguagePackManifest manifest;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = trimmed(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    const std::size_t colon = line.find(':');
    if (line.empty() || line.front() == '#' || colon == std::string_view::npos)
      continue;
    const std::string_view key = trimmed(line.substr(0, colon));
    const std::string value(trimmed(line.substr(colon + 1)));
    if (key == "engine")
      manifest.engine = value;
    else if (key == "pair")
      manifest.pair = value;
    else if (key == "data")
      manifest.data = value;
    else if (key == "library")
      manifest.library = value;
    else if (key == "version")
      manifest.version = value;
    else if (key == "sources")
      manifest.sources = value;
    else if (key == "date")
      manifest.date = value;
  }
  if (manifest.engine.empty() || manifest.pair.empty() || !isPlainFileName(manifest.data))
    return std::nullopt;
  if (!manifest.library.empty() && !isPlainFileName(manifest.library))
    return std::nullopt;
  return manifest;
}

}  // namespace glossbridge
