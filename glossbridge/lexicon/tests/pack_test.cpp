#include "glossbridge/lexicon/pack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "glossbridge/lexicon/compiler/pack_writer.h"
#include "glossbridge/lexicon/pack_format.h"
#include "glossbridge/lexicon/tests/test_packs.h"

namespace glossbridge::lexicon::testing {
namespace {

constexpr Strategy kStrategies[] = {Strategy::standard, Strategy::lowLatency};

std::variant<Pack, PackProblem> openBytes(const TemporaryDirectory& directory,
                                          const std::string& bytes, Strategy strategy) {
  const std::filesystem::path path = directory.path() / "pack";
  writeFile(path, bytes);
  return Pack::open(path, strategy);
}

std::string problemName(const std::variant<Pack, PackProblem>& opened) {
  if (std::holds_alternative<Pack>(opened))
    return "installed";
  return std::get<PackProblem>(opened) == PackProblem::missing ? "missing" : "damaged";
}

PackHeader headerOf(const std::string& bytes) {
  PackHeader header;
  std::memcpy(&header, bytes.data(), sizeof header);
  return header;
}

PackEntry entryOf(const std::string& bytes, std::size_t index) {
  PackEntry entry;
  std::memcpy(&entry, bytes.data() + kPackHeaderSize + index * kPackEntrySize, sizeof entry);
  return entry;
}

void putEntry(std::string& bytes, std::size_t index, const PackEntry& entry) {
  std::memcpy(bytes.data() + kPackHeaderSize + index * kPackEntrySize, &entry, sizeof entry);
}

// Makes the checksum right again after a change, as someone crafting a pack would.
void reseal(std::string& bytes) {
  PackHeader header = headerOf(bytes);
  header.checksum = packChecksum(reinterpret_cast<const std::byte*>(bytes.data()) + kPackHeaderSize,
                                 bytes.size() - kPackHeaderSize);
  std::memcpy(bytes.data(), &header, sizeof header);
}

TEST(Pack, IntactPackOpensAndAnswersLookups) {
  const TemporaryDirectory directory;
  for (const Strategy strategy : kStrategies) {
    auto opened = openBytes(directory, everydayPackBytes(), strategy);
    ASSERT_EQ(problemName(opened), "installed");
    const Pack& pack = std::get<Pack>(opened);
    EXPECT_EQ(pack.find("book")->bestRendering, "书");
    EXPECT_FALSE(pack.find("book")->isVerb);
    EXPECT_TRUE(pack.find("want")->isVerb);
    EXPECT_EQ(pack.find("New York")->bestRendering, "纽约");
    EXPECT_EQ(pack.find("new york")->bestRendering, "新约克");
    EXPECT_FALSE(pack.find("books"));
    EXPECT_FALSE(pack.find(""));
    EXPECT_FALSE(pack.find("zzz"));
    EXPECT_EQ(pack.maxPhraseWords(), 2u);
  }
}

TEST(Pack, BestOfSeveralRenderingsIsTheFirst) {
  const TemporaryDirectory directory;
  const std::string bytes = serializePack(
      phraseTable({{"computer", "电脑"}, {"computer", "计算机"}, {"computer", "电子计算机"}}), 2);
  auto opened = openBytes(directory, bytes, Strategy::standard);
  ASSERT_EQ(problemName(opened), "installed");
  EXPECT_EQ(std::get<Pack>(opened).find("computer")->bestRendering, "电脑");
}

TEST(Pack, AbsentPackIsMissing) {
  const TemporaryDirectory directory;
  for (const Strategy strategy : kStrategies) {
    EXPECT_EQ(problemName(Pack::open(directory.path() / "none.lexpack", strategy)), "missing");
    EXPECT_EQ(problemName(Pack::open(directory.path(), strategy)), "missing");  // a directory
  }
}

TEST(Pack, DamagedFilesAreRefused) {
  const std::string intact = everydayPackBytes();
  const PackHeader header = headerOf(intact);
  struct Case {
    const char* name;
    std::function<std::string()> bytes;
  };
  const Case cases[] = {
      {"Empty", [] { return std::string(); }},
      {"ShorterThanHeader", [&] { return intact.substr(0, kPackHeaderSize - 1); }},
      {"HeaderOnly", [&] { return intact.substr(0, kPackHeaderSize); }},
      {"TruncatedInIndex", [&] { return intact.substr(0, kPackHeaderSize + 20); }},
      {"TruncatedByHalf", [&] { return intact.substr(0, intact.size() / 2); }},
      {"LastByteMissing", [&] { return intact.substr(0, intact.size() - 1); }},
      {"ByteAppended", [&] { return intact + 'x'; }},
      {"NotAPack", [] { return std::string(4096, 'A'); }},
      {"BadMagic",
       [&] {
         std::string bytes = intact;
         bytes[0] = 'X';
         return bytes;
       }},
      {"OtherFormatVersion",
       [&] {
         std::string bytes = intact;
         PackHeader changed = header;
         changed.formatVersion = 2;
         std::memcpy(bytes.data(), &changed, sizeof changed);
         return bytes;
       }},
      {"FlippedBitInStrings",
       [&] {
         std::string bytes = intact;
         bytes[header.stringsOffset + 3] ^= 0x01;
         return bytes;
       }},
      {"FlippedBitInIndex",
       [&] {
         std::string bytes = intact;
         bytes[kPackHeaderSize + 5] ^= 0x40;
         return bytes;
       }},
  };
  const TemporaryDirectory directory;
  for (const Case& c : cases)
    for (const Strategy strategy : kStrategies)
      EXPECT_EQ(problemName(openBytes(directory, c.bytes(), strategy)), "damaged") << c.name;
}

// A pack whose checksum is right but whose records are not must not be trusted either: the
// checksum guards against damage, the record checks against reading outside the file.
TEST(Pack, CraftedRecordsAreRefusedDespiteAValidChecksum) {
  const std::string intact = everydayPackBytes();
  const PackHeader header = headerOf(intact);
  struct Case {
    const char* name;
    std::function<void(std::string&)> change;
  };
  const Case cases[] = {
      {"KeyPastTheEnd",
       [&](std::string& bytes) {
         PackEntry entry = entryOf(bytes, 1);
         entry.keyOffset = static_cast<std::uint32_t>(header.stringsSize);
         putEntry(bytes, 1, entry);
       }},
      {"ValueRunsPastTheEnd",
       [&](std::string& bytes) {
         PackEntry entry = entryOf(bytes, 0);
         entry.valueLength = UINT32_MAX;
         putEntry(bytes, 0, entry);
       }},
      {"EmptyKey",
       [&](std::string& bytes) {
         PackEntry entry = entryOf(bytes, 2);
         entry.keyLength = 0;
         putEntry(bytes, 2, entry);
       }},
      {"KeysOutOfOrder",
       [&](std::string& bytes) {
         const PackEntry first = entryOf(bytes, 0);
         putEntry(bytes, 0, entryOf(bytes, 1));
         putEntry(bytes, 1, first);
       }},
      {"EmptyBestRendering",
       [&](std::string& bytes) {
         const PackEntry entry = entryOf(bytes, 0);
         bytes[header.stringsOffset + entry.valueOffset] = kCandidateSeparator;
       }},
      {"EntryCountTooLarge",
       [&](std::string& bytes) {
         PackHeader changed = header;
         changed.entryCount += 1;
         std::memcpy(bytes.data(), &changed, sizeof changed);
       }},
  };
  const TemporaryDirectory directory;
  for (const Case& c : cases) {
    std::string bytes = intact;
    c.change(bytes);
    reseal(bytes);
    EXPECT_EQ(problemName(openBytes(directory, bytes, Strategy::standard)), "damaged") << c.name;
  }
}

TEST(Pack, RenderingThatIsNotUtf8IsNeverReturned) {
  std::string bytes = everydayPackBytes();
  const PackHeader header = headerOf(bytes);
  std::size_t bookIndex = 0;
  while (entryOf(bytes, bookIndex).keyLength != 4 ||
         bytes.substr(header.stringsOffset + entryOf(bytes, bookIndex).keyOffset, 4) != "book")
    ++bookIndex;
  bytes[header.stringsOffset + entryOf(bytes, bookIndex).valueOffset] = '\xFF';
  reseal(bytes);
  const TemporaryDirectory directory;
  auto opened = openBytes(directory, bytes, Strategy::standard);
  ASSERT_EQ(problemName(opened), "installed");
  EXPECT_FALSE(std::get<Pack>(opened).find("book"));
  EXPECT_TRUE(std::get<Pack>(opened).find("city"));
}

}  // namespace
}  // namespace glossbridge::lexicon::testing
