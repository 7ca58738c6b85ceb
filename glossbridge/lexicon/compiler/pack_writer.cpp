#include "glossbridge/lexicon/compiler/pack_writer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "glossbridge/lexicon/pack_format.h"

namespace glossbridge::lexicon {

namespace {

template <typename Record>
void putRecord(std::string& out, std::size_t at, const Record& record) {
  std::memcpy(out.data() + at, &record, sizeof record);
}

std::uint32_t wordCount(const std::string& phrase) {
  return 1 + static_cast<std::uint32_t>(std::count(phrase.begin(), phrase.end(), ' '));
}

}  // namespace

std::string serializePack(const PhraseTable& table, std::size_t maxRenderings) {
  std::string strings;
  std::vector<PackEntry> entries;
  entries.reserve(table.size());
  std::uint32_t maxPhraseWords = 1;
  for (const auto& [phrase, ranked] : table) {
    if (phrase.empty() || phrase.size() > UINT16_MAX || ranked.renderings.empty())
      throw std::invalid_argument("phrase table holds an unusable entry: " + phrase);
    PackEntry entry;
    entry.keyOffset = static_cast<std::uint32_t>(strings.size());
    entry.keyLength = static_cast<std::uint16_t>(phrase.size());
    strings += phrase;
    entry.valueOffset = static_cast<std::uint32_t>(strings.size());
    const std::size_t kept = std::min({ranked.renderings.size(), maxRenderings, std::size_t{255}});
    for (std::size_t i = 0; i < kept; ++i) {
      if (i > 0)
        strings += kCandidateSeparator;
      strings += ranked.renderings[i];
    }
    entry.valueLength = static_cast<std::uint32_t>(strings.size() - entry.valueOffset);
    entry.candidateCount = static_cast<std::uint8_t>(kept);
    entry.flags = ranked.isVerb ? kEntryIsVerb : 0;
    if (strings.size() > UINT32_MAX)
      throw std::length_error("phrase table too large for the pack format");
    entries.push_back(entry);
    maxPhraseWords = std::max(maxPhraseWords, wordCount(phrase));
  }

  PackHeader header;
  header.magic = kPackMagic;
  header.formatVersion = kPackFormatVersion;
  header.headerSize = kPackHeaderSize;
  header.entryCount = static_cast<std::uint32_t>(entries.size());
  header.maxPhraseWords = maxPhraseWords;
  header.entriesOffset = kPackHeaderSize;
  header.stringsOffset = kPackHeaderSize + entries.size() * kPackEntrySize;
  header.stringsSize = strings.size();
  header.fileSize = header.stringsOffset + header.stringsSize;

  std::string out(header.fileSize, '\0');
  for (std::size_t i = 0; i < entries.size(); ++i)
    putRecord(out, header.entriesOffset + i * kPackEntrySize, entries[i]);
  std::memcpy(out.data() + header.stringsOffset, strings.data(), strings.size());
  header.checksum = packChecksum(reinterpret_cast<const std::byte*>(out.data()) + kPackHeaderSize,
                                 out.size() - kPackHeaderSize);
  putRecord(out, 0, header);
  return out;
}

}  // namespace glossbridge::lexicon
