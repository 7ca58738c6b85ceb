// The translation engines Linux can run and the choice between them. The engine is chosen at
// run time from the language packs installed beside the program: each pack's manifest names
// its engine, so a pack with an engine of its own (in a shared library, see engine_plugin.h)
// is used as soon as it is installed, without rebuilding glossbridge. The built-in
// lexicon/transfer engine is the default and the fallback.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "glossbridge/lexicon/pack.h"
#include "glossbridge/platform/linux/language_pack_manifest.h"
#include "glossbridge/platform/linux/translation_engine.h"

namespace glossbridge {

// The built-in engine over a lexicon pack; null when the pack is missing or damaged.
std::unique_ptr<TranslationEngine> openLexiconEngine(const std::filesystem::path& pack,
                                                     lexicon::Strategy strategy);

// An engine library named by a manifest in `directory`; null when the library or its data
// cannot be used. The library must be a regular file that only its owner (root or the user
// running glossbridge) can change.
std::unique_ptr<TranslationEngine> openPluginEngine(const std::filesystem::path& directory,
                                                    const LanguagePackManifest& manifest);

// The engine for English to Simplified Chinese: of the packs whose manifests lie in
// `directories`, a plugin engine first, then the lexicon/transfer engine; when none of them
// opens, the lexicon pack at `defaultPack` (a pack installed without a manifest). Null when
// nothing usable is installed.
std::unique_ptr<TranslationEngine> chooseEngine(
    const std::vector<std::filesystem::path>& directories, const std::filesystem::path& defaultPack,
    lexicon::Strategy strategy);

}  // namespace glossbridge
