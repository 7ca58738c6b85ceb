#include "glossbridge/lexicon/compiler/dictionary_sources.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "common/json.h"

namespace glossbridge::lexicon {

std::vector<DictionaryEntry> parseCedictModule(std::string_view moduleText) {
  const std::size_t objectStart = moduleText.find('{');
  if (objectStart == std::string_view::npos)
    throw std::runtime_error("dictionary module holds no JSON object");
  std::optional<common::Json> document = common::parseJson(moduleText.substr(objectStart));
  if (!document || !document->is_object() || !document->contains("all") ||
      !(*document)["all"].is_array())
    throw std::runtime_error("dictionary module is not of the expected shape");

  std::vector<DictionaryEntry> entries;
  entries.reserve((*document)["all"].size());
  for (const common::Json& row : (*document)["all"]) {
    if (!row.is_array() || row.size() < 4 || !row[1].is_string() || !row[2].is_string())
      continue;
    DictionaryEntry entry;
    entry.simplified = row[1].get<std::string>();
    entry.pinyin = row[2].get<std::string>();
    if (row[3].is_string()) {
      entry.senses.push_back(row[3].get<std::string>());
    } else if (row[3].is_array()) {
      for (const common::Json& sense : row[3])
        if (sense.is_string())
          entry.senses.push_back(sense.get<std::string>());
    }
    if (!entry.senses.empty())
      entries.push_back(std::move(entry));
  }
  return entries;
}

std::unordered_map<std::string, std::uint64_t> parseWordFrequencies(std::string_view text) {
  std::unordered_map<std::string, std::uint64_t> frequencies;
  while (!text.empty()) {
    const std::size_t lineEnd = text.find('\n');
    std::string_view line = text.substr(0, lineEnd);
    text = lineEnd == std::string_view::npos ? std::string_view{} : text.substr(lineEnd + 1);
    const std::size_t wordEnd = line.find(' ');
    if (wordEnd == std::string_view::npos || wordEnd == 0)
      continue;
    const std::string_view rest = line.substr(wordEnd + 1);
    std::uint64_t frequency = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), frequency);
    if (error != std::errc{})
      continue;
    std::uint64_t& stored = frequencies[std::string(line.substr(0, wordEnd))];
    stored = std::max(stored, frequency);
  }
  return frequencies;
}

std::string readWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read " + path.string());
  std::ostringstream contents;
  contents << in.rdbuf();
  return std::move(contents).str();
}

}  // namespace glossbridge::lexicon
