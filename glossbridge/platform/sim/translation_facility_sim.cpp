#include "glossbridge/platform/sim/translation_facility_sim.h"

namespace glossbridge {

LanguageStatus SimTranslationFacility::status(Language source, Language target,
                                              Strategy strategy) {
  statusCalls_.push_back({std::string(source.identifier), std::string(target.identifier), strategy});
  return script_.status;
}

std::optional<std::string> SimTranslationFacility::translate(Language source, Language target,
                                                             Strategy strategy,
                                                             std::string_view text) {
  translateCalls_.push_back(
      {std::string(source.identifier), std::string(target.identifier), strategy, std::string(text)});
  switch (script_.outcome) {
    case Outcome::echo:
      return std::string(statusCalls_.empty() ? "none" : name(statusCalls_.back().strategy)) + "/" +
             name(strategy) + "|" + std::string(text);
    case Outcome::fixed:
      return script_.fixedText;
    case Outcome::empty:
      return std::string();
    case Outcome::failure:
      return std::nullopt;
  }
  return std::nullopt;
}

const char* SimTranslationFacility::name(Strategy strategy) {
  return strategy == Strategy::lowLatency ? "lowLatency" : "standard";
}

}  // namespace glossbridge
