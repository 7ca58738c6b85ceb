// Readers of the two data sources the pack is compiled from: the CC-CEDICT dictionary as the
// cc-cedict package ships it, and the word frequencies of the jieba dictionary.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace glossbridge::lexicon {

struct DictionaryEntry {
  std::string simplified;
  std::string pinyin;               // capitalised syllables mark proper nouns
  std::vector<std::string> senses;  // in the dictionary's order, most common sense first
};

// Parses the package's data/all.js: "export default " followed by a JSON object whose "all"
// array holds [traditional, simplified, pinyin, sense or [senses], variants, classifiers].
// Throws std::runtime_error when the text is not of that shape.
std::vector<DictionaryEntry> parseCedictModule(std::string_view moduleText);

// Parses jieba's dict.txt: one "word frequency [part of speech]" line per word.
std::unordered_map<std::string, std::uint64_t> parseWordFrequencies(std::string_view text);

// The whole file as text; throws std::runtime_error when it cannot be read.
std::string readWholeFile(const std::filesystem::path& path);

}  // namespace glossbridge::lexicon
