// glossbridge_pack_compiler: builds the English to Simplified Chinese language pack.
//
//   glossbridge_pack_compiler --cedict <cc-cedict data/all.js> --frequencies <jieba dict.txt>
//                             --core <core_phrases.tsv> --output <pack file>
//                             [--manifest <manifest file>]
//
// The manifest tells glossbridge which engine reads the pack, and records its version,
// sources and date (SOURCE_DATE_EPOCH when set, for a reproducible build; else today).
//
// Writes the pack to a temporary file beside the output and renames it into place, so an
// interrupted build never leaves a half-written pack behind.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "glossbridge/lexicon/compiler/dictionary_sources.h"
#include "glossbridge/lexicon/compiler/pack_writer.h"
#include "glossbridge/lexicon/compiler/phrase_ranker.h"
#include "glossbridge/lexicon/pack_format.h"

namespace {

constexpr std::size_t kRenderingsPerPhrase = 3;

using Arguments = std::map<std::string, std::filesystem::path, std::less<>>;

Arguments parseArguments(int argc, char** argv) {
  Arguments arguments;
  for (int i = 1; i + 1 < argc; i += 2)
    arguments[argv[i]] = argv[i + 1];
  for (const char* required : {"--cedict", "--frequencies", "--core", "--output"})
    if (!arguments.contains(required))
      throw std::runtime_error(std::string("missing argument ") + required);
  return arguments;
}

void writeAtomically(const std::filesystem::path& target, const std::string& bytes) {
  std::filesystem::path temporary = target;
  temporary += ".partial";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush())
      throw std::runtime_error("cannot write " + temporary.string());
  }
  std::filesystem::rename(temporary, target);
}

constexpr const char* kManifestTemplate =
    "# The language pack beside this file and the engine that reads it.\n"
    "engine: lexicon-transfer\n"
    "pair: en-zh-Hans\n"
    "data: %s\n"
    "version: %u\n"
    "sources: CC-CEDICT (cc-cedict package data, CC BY-SA 4.0); jieba word frequencies; "
    "glossbridge core lexicon\n"
    "date: %s\n";

std::string buildDate() {
  std::time_t now = std::time(nullptr);
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"))
    now = static_cast<std::time_t>(std::strtoll(epoch, nullptr, 10));
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char date[16];
  std::strftime(date, sizeof date, "%Y-%m-%d", &utc);
  return date;
}

std::string manifestFor(const std::filesystem::path& pack) {
  char text[512];
  std::snprintf(text, sizeof text, kManifestTemplate, pack.filename().c_str(),
                glossbridge::lexicon::kPackFormatVersion, buildDate().c_str());
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace glossbridge::lexicon;
  try {
    const Arguments arguments = parseArguments(argc, argv);
    const std::vector<DictionaryEntry> entries =
        parseCedictModule(readWholeFile(arguments.at("--cedict")));
    const auto frequencies = parseWordFrequencies(readWholeFile(arguments.at("--frequencies")));
    const std::vector<CorePhrase> core = parseCorePhrases(readWholeFile(arguments.at("--core")));
    const PhraseTable table = buildPhraseTable(entries, frequencies, core);
    const std::string pack = serializePack(table, kRenderingsPerPhrase);
    const std::filesystem::path& output = arguments.at("--output");
    if (output.has_parent_path())
      std::filesystem::create_directories(output.parent_path());
    writeAtomically(output, pack);
    if (arguments.contains("--manifest"))
      writeAtomically(arguments.at("--manifest"), manifestFor(output));
    std::printf("pack: %zu dictionary entries, %zu phrases, %zu bytes\n", entries.size(),
                table.size(), pack.size());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "glossbridge_pack_compiler: %s\n", error.what());
    return 1;
  }
}
