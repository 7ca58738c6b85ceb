// What a language pack says about itself: which engine reads it, its version, where its data
// came from and when it was made. A manifest lies beside the pack data as <name>.manifest:
//
//   engine: lexicon-transfer
//   pair: en-zh-Hans
//   data: en-zh-Hans.lexpack
//   version: 2
//   sources: CC-CEDICT; jieba word frequencies; core lexicon
//   date: 2026-12-13
//
// An engine in a shared library (a neural model's runtime, say) also names its library:
//   library: libglossbridge-engine-neural.so
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace glossbridge {

struct LanguagePackManifest {
  std::string engine;   // "lexicon-transfer" or "plugin"
  std::string pair;     // "en-zh-Hans"
  std::string data;     // file name of the pack data, in the manifest's folder
  std::string library;  // file name of the engine library of a "plugin" pack
  std::string version;
  std::string sources;
  std::string date;
};

inline constexpr std::string_view kLexiconTransferEngine = "lexicon-transfer";
inline constexpr std::string_view kPluginEngine = "plugin";

// Parses "key: value" lines ("#" comments, unknown keys ignored). Absent when the engine,
// pair or data is missing, or when a file name is not a plain name in the same folder.
std::optional<LanguagePackManifest> parseManifest(std::string_view text);

}  // namespace glossbridge
