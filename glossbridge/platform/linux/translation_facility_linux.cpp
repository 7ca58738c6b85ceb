#include "glossbridge/platform/linux/translation_facility_linux.h"

#include "glossbridge/lexicon/pack_location.h"
#include "glossbridge/lexicon/translator.h"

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

const std::variant<lexicon::Pack, lexicon::PackProblem>& LinuxTranslationFacility::pack(
    Strategy strategy) {
  if (!pack_)
    pack_.emplace(lexicon::Pack::open(lexicon::locatePack(), engineStrategy(strategy)));
  return *pack_;
}

LanguageStatus LinuxTranslationFacility::status(Language source, Language target,
                                                Strategy strategy) {
  if (!isEnglishToSimplifiedChinese(source, target))
    return LanguageStatus::unsupported;
  // A missing or damaged pack leaves the pair supported: the user can install it again.
  return std::holds_alternative<lexicon::Pack>(pack(strategy)) ? LanguageStatus::installed
                                                               : LanguageStatus::supported;
}

std::optional<std::string> LinuxTranslationFacility::translate(Language source, Language target,
                                                               Strategy strategy,
                                                               std::string_view text) {
  if (!isEnglishToSimplifiedChinese(source, target))
    return std::nullopt;
  const auto* installed = std::get_if<lexicon::Pack>(&pack(strategy));
  if (installed == nullptr)
    return std::nullopt;
  return lexicon::Translator(*installed).translate(text);
}

std::unique_ptr<TranslationFacility> makeTranslationFacility() {
  return std::make_unique<LinuxTranslationFacility>();
}

}  // namespace glossbridge
