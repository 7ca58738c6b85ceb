// An English to Simplified Chinese language pack, mapped from disk and checked before use.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "glossbridge/lexicon/mapped_file.h"
#include "glossbridge/lexicon/pack_format.h"

namespace glossbridge::lexicon {

// How the pack is brought into memory. Both give the same translations and the same checks.
//   standard:   pages are read on first touch.
//   lowLatency: every page is read in one pass at open (MAP_POPULATE), which saves the page
//               faults the checksum pass and the lookups would otherwise take one by one.
enum class Strategy { standard, lowLatency };

// Why a pack could not be used.
enum class PackProblem {
  missing,  // no readable regular file at the path
  damaged,  // the file is there but is not a complete, intact pack of this format
};

struct PhraseMatch {
  std::string_view bestRendering;  // the highest-ranked Chinese rendering
  bool isVerb = false;
};

class Pack {
 public:
  // Maps and checks the whole pack: header, sizes, checksum, every record's bounds and the
  // key order. A pack that opens is safe to read without further checks.
  static std::variant<Pack, PackProblem> open(const std::filesystem::path& path, Strategy strategy);

  // The phrase exactly as stored (see pack_format.h for the key form), or absent. A phrase
  // whose rendering is not valid UTF-8 counts as absent.
  std::optional<PhraseMatch> find(std::string_view phrase) const;

  // Whether any stored phrase begins with `prefix`; lets the translator skip phrase lookups
  // for words that start no phrase.
  bool hasPhraseStartingWith(std::string_view prefix) const;

  // Longest phrase, in words, that any key holds.
  std::uint32_t maxPhraseWords() const { return header_.maxPhraseWords; }
  std::uint32_t entryCount() const { return header_.entryCount; }

 private:
  Pack(MappedFile file, const PackHeader& header) : file_(std::move(file)), header_(header) {}

  // Keys are grouped by their first two bytes; a lookup searches only its group.
  static std::size_t bucketOf(std::string_view key);
  static constexpr std::size_t kBucketCount = 65536;

  PackEntry entryAt(std::uint32_t index) const;
  std::string_view keyAt(std::uint32_t index) const;
  // Index of the first key not less than `phrase`.
  std::uint32_t lowerBound(std::string_view phrase) const;
  std::string_view stringAt(std::uint32_t offset, std::uint32_t length) const;

  MappedFile file_;
  PackHeader header_;
  // bucketStart_[b] is the index of the first key whose bucket is b or higher.
  std::vector<std::uint32_t> bucketStart_;
};

}  // namespace glossbridge::lexicon
