// Small packs for tests, written by the real pack writer into a temporary directory.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "glossbridge/lexicon/compiler/phrase_table.h"

namespace glossbridge::lexicon::testing {

// A fresh directory, removed with everything in it when the object goes.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  ~TemporaryDirectory();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void writeFile(const std::filesystem::path& path, const std::string& bytes);
std::string readFile(const std::filesystem::path& path);

// A phrase table from (phrase, rendering) pairs; a rendering ending in " [v]" marks a verb.
PhraseTable phraseTable(const std::vector<std::pair<std::string, std::string>>& rows);

// The pack bytes of a small everyday vocabulary used across the translator tests.
std::string everydayPackBytes();

}  // namespace glossbridge::lexicon::testing
