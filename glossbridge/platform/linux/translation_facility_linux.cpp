#include "glossbridge/platform/linux/translation_facility_linux.h"

#include "glossbridge/lexicon/pack_location.h"
#include "glossbridge/platform/linux/translation_engines.h"

namespace glossbridge {
namespace {

bool isEnglishToSimplifiedChinese(Language source, Language target) {
  return source.identifier == "en" && target.identifier == "zh-Hans";
}

lexicon::Strategy engineStrategy(Strategy strategy) {
  return strategy == Strategy::lowLatency ? lexicon::Strategy::lowLatency
                                          : lexicon::Strategy::standard;
}

}  // namespace

TranslationEngine* LinuxTranslationFacility::engine(Strategy strategy) {
  if (!engine_) {
    std::vector<std::filesystem::path> directories;
    if (const std::optional<std::filesystem::path> program = lexicon::runningExecutable())
      for (const std::filesystem::path& candidate : lexicon::packCandidates(*program))
        directories.push_back(candidate.parent_path());
    engine_.emplace(chooseEngine(directories, lexicon::locatePack(), engineStrategy(strategy)));
  }
  return engine_->get();
}

LanguageStatus LinuxTranslationFacility::status(Language source, Language target,
                                                Strategy strategy) {
  if (!isEnglishToSimplifiedChinese(source, target))
    return LanguageStatus::unsupported;
  // A missing or damaged pack leaves the pair supported: the user can install it again.
  return engine(strategy) != nullptr ? LanguageStatus::installed : LanguageStatus::supported;
}

std::optional<std::string> LinuxTranslationFacility::translate(Language source, Language target,
                                                               Strategy strategy,
                                                               std::string_view text) {
  if (!isEnglishToSimplifiedChinese(source, target))
    return std::nullopt;
  TranslationEngine* installed = engine(strategy);
  if (installed == nullptr)
    return std::nullopt;
  return installed->translate(text);
}

std::unique_ptr<TranslationFacility> makeTranslationFacility() {
  return std::make_unique<LinuxTranslationFacility>();
}

}  // namespace glossbridge
