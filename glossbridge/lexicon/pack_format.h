// Byte layout of an English to Simplified Chinese language pack, shared by the pack compiler
// that writes it and the engine that maps it. All integers are little-endian.
//
//   [PackHeader: 64 bytes]
//   [PackEntry x entryCount: 16 bytes each, sorted by key bytes, keys unique]
//   [string area: keys and values, referenced by offset and length from the entries]
//
// A key is an English phrase: words separated by one space, lower case except for proper
// nouns, which keep their capitals. A value holds the ranked Chinese renderings of the phrase,
// best first, separated by kCandidateSeparator. The checksum covers every byte after the
// header, so a flipped bit anywhere in the index or the strings is noticed at open.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace glossbridge::lexicon {

// The pack is read in place by memory mapping, so it is only usable on a little-endian host.
static_assert(std::endian::native == std::endian::little);

inline constexpr std::array<char, 8> kPackMagic = {'G', 'B', 'L', 'X', 'P', 'A', 'C', 'K'};
inline constexpr std::uint32_t kPackFormatVersion = 1;
inline constexpr std::size_t kPackHeaderSize = 64;
inline constexpr std::size_t kPackEntrySize = 16;
inline constexpr char kCandidateSeparator = '\t';
// File name of the pack and of the licence text that travels with it.
inline constexpr std::string_view kPackFileName = "en-zh-Hans.lexpack";
inline constexpr std::string_view kPackLicenceFileName = "en-zh-Hans.LICENSE.txt";

// Entry flags.
inline constexpr std::uint8_t kEntryIsVerb = 1;  // best rendering came from a "to ..." gloss

struct PackHeader {
  std::array<char, 8> magic{};
  std::uint32_t formatVersion = 0;
  std::uint32_t headerSize = 0;
  std::uint64_t fileSize = 0;
  std::uint64_t checksum = 0;
  std::uint32_t entryCount = 0;
  std::uint32_t maxPhraseWords = 0;
  std::uint64_t entriesOffset = 0;
  std::uint64_t stringsOffset = 0;
  std::uint64_t stringsSize = 0;
};
static_assert(sizeof(PackHeader) <= kPackHeaderSize);

struct PackEntry {
  std::uint32_t keyOffset = 0;
  std::uint16_t keyLength = 0;
  std::uint8_t candidateCount = 0;
  std::uint8_t flags = 0;
  std::uint32_t valueOffset = 0;
  std::uint32_t valueLength = 0;
};
static_assert(sizeof(PackEntry) == kPackEntrySize);

// 64-bit checksum of a byte range, eight bytes per step so that verifying a pack of a few
// megabytes costs about a millisecond. Not cryptographic: it guards against damage, not
// against someone who crafts a pack (the reader bounds-checks every record for that).
std::uint64_t packChecksum(const std::byte* data, std::size_t size);

}  // namespace glossbridge::lexicon
