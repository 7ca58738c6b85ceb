#include "glossbridge/lexicon/pack.h"

#include <cstring>

#include "glossbridge/lexicon/utf8.h"

namespace glossbridge::lexicon {

namespace {

std::string_view viewOf(std::span<const std::byte> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool headerChecksOut(const PackHeader& header, std::size_t actualSize) {
  if (header.magic != kPackMagic || header.formatVersion != kPackFormatVersion ||
      header.headerSize != kPackHeaderSize || header.fileSize != actualSize)
    return false;
  const std::uint64_t indexSize = std::uint64_t{header.entryCount} * kPackEntrySize;
  // Offsets are 32-bit inside the string area, so it may not be larger than that.
  return header.entriesOffset == kPackHeaderSize &&
         header.stringsOffset == header.entriesOffset + indexSize &&
         header.stringsSize <= UINT32_MAX &&
         header.stringsOffset + header.stringsSize == header.fileSize &&
         header.maxPhraseWords > 0 && header.maxPhraseWords <= 16;
}

}  // namespace

std::variant<Pack, PackProblem> Pack::open(const std::filesystem::path& path, Strategy strategy) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error))
    return PackProblem::missing;
  std::optional<MappedFile> file = MappedFile::open(path, strategy == Strategy::lowLatency);
  if (!file)
    return PackProblem::damaged;  // there but unreadable or empty
  const std::span<const std::byte> bytes = file->bytes();
  if (bytes.size() < kPackHeaderSize)
    return PackProblem::damaged;
  PackHeader header;
  std::memcpy(&header, bytes.data(), sizeof header);
  if (!headerChecksOut(header, bytes.size()))
    return PackProblem::damaged;
  const std::span<const std::byte> body = bytes.subspan(kPackHeaderSize);
  if (packChecksum(body.data(), body.size()) != header.checksum)
    return PackProblem::damaged;

  Pack pack(std::move(*file), header);
  pack.bucketStart_.assign(kBucketCount + 1, header.entryCount);
  std::size_t nextBucket = 0;
  std::string_view previousKey;
  for (std::uint32_t index = 0; index < header.entryCount; ++index) {
    const PackEntry entry = pack.entryAt(index);
    if (entry.keyLength == 0 || entry.valueLength == 0 || entry.candidateCount == 0 ||
        std::uint64_t{entry.keyOffset} + entry.keyLength > header.stringsSize ||
        std::uint64_t{entry.valueOffset} + entry.valueLength > header.stringsSize)
      return PackProblem::damaged;
    if (pack.stringAt(entry.valueOffset, 1).front() == kCandidateSeparator)
      return PackProblem::damaged;  // an empty best rendering
    const std::string_view key = pack.stringAt(entry.keyOffset, entry.keyLength);
    if (index > 0 && !(previousKey < key))
      return PackProblem::damaged;  // lookups rely on strictly ascending keys
    previousKey = key;
    for (const std::size_t bucket = bucketOf(key); nextBucket <= bucket; ++nextBucket)
      pack.bucketStart_[nextBucket] = index;
  }
  return pack;
}

PackEntry Pack::entryAt(std::uint32_t index) const {
  PackEntry entry;
  std::memcpy(&entry, file_.bytes().data() + header_.entriesOffset + index * kPackEntrySize,
              sizeof entry);
  return entry;
}

std::string_view Pack::stringAt(std::uint32_t offset, std::uint32_t length) const {
  return viewOf(file_.bytes().subspan(header_.stringsOffset + offset, length));
}

std::string_view Pack::keyAt(std::uint32_t index) const {
  const PackEntry entry = entryAt(index);
  return stringAt(entry.keyOffset, entry.keyLength);
}

std::size_t Pack::bucketOf(std::string_view key) {
  const auto first = key.empty() ? 0u : static_cast<unsigned char>(key[0]);
  const auto second = key.size() < 2 ? 0u : static_cast<unsigned char>(key[1]);
  return (first << 8) | second;
}

std::uint32_t Pack::lowerBound(std::string_view phrase) const {
  // Keys in ascending byte order are in ascending bucket order too, so the answer lies within
  // the phrase's bucket or at the start of the next one.
  const std::size_t bucket = bucketOf(phrase);
  std::uint32_t low = bucketStart_[bucket];
  std::uint32_t high = bucketStart_[bucket + 1];
  while (low < high) {
    const std::uint32_t middle = low + (high - low) / 2;
    if (keyAt(middle) < phrase)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

bool Pack::hasPhraseStartingWith(std::string_view prefix) const {
  const std::uint32_t index = lowerBound(prefix);
  return index < header_.entryCount && keyAt(index).starts_with(prefix);
}

std::optional<PhraseMatch> Pack::find(std::string_view phrase) const {
  const std::uint32_t index = lowerBound(phrase);
  if (index >= header_.entryCount || keyAt(index) != phrase)
    return std::nullopt;
  const PackEntry entry = entryAt(index);
  std::string_view value = stringAt(entry.valueOffset, entry.valueLength);
  value = value.substr(0, value.find(kCandidateSeparator));
  // Checked here rather than at open: a few bytes per lookup instead of megabytes per start,
  // and the translation never carries bytes that are not UTF-8.
  if (!isValidUtf8(value))
    return std::nullopt;
  return PhraseMatch{value, (entry.flags & kEntryIsVerb) != 0};
}

}  // namespace glossbridge::lexicon
