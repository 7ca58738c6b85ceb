#include "glossbridge/platform/linux/translation_facility_linux.h"

namespace glossbridge {
namespace {

bool isEnglishToSimplifiedChinese(Language source, Language target) {
  return source.identifier == "en" && target.identifier == "zh-Hans";
}

}  // namespace

LanguageStatus LinuxTranslationFacility::status(Language source, Language target,
                                                Strategy /*strategy*/) {
  // No language pack is installed yet: the pair the facility knows is only supported.
  return isEnglishToSimplifiedChinese(source, target) ? LanguageStatus::supported
                                                      : LanguageStatus::unsupported;
}

std::optional<std::string> LinuxTranslationFacility::translate(Language /*source*/,
                                                               Language /*target*/,
                                                               Strategy /*strategy*/,
                                                               std::string_view /*text*/) {
  // Sessions translate with installed languages only, and none is installed yet.
  return std::nullopt;
}

std::unique_ptr<TranslationFacility> makeTranslationFacility() {
  return std::make_unique<LinuxTranslationFacility>();
}

}  // namespace glossbridge
