#include "glossbridge/translation.h"

#include "common/utf16.h"
#include "glossbridge/trim.h"

namespace glossbridge {

Output translationFlow(const Input& input, TranslationFacility& facility) {
  const Language source{"en"};
  const Language target{"zh-Hans"};
  // One choice per run, used for the query and the session alike.
  const Strategy strategy =
      facility.offersLowLatency() ? Strategy::lowLatency : Strategy::standard;

  switch (facility.status(source, target, strategy)) {
    case LanguageStatus::installed:
      break;
    case LanguageStatus::supported:
      return Output::failure(true, false, kNotInstalled);
    case LanguageStatus::unsupported:
      return Output::failure(true, false, kLanguageUnsupported);
  }

  if (input.command == "status")
    return Output{true, true, std::nullopt, std::nullopt};

  if (!input.text || trimWhitespaceAndNewlines(*input.text).empty() ||
      common::utf16Length(*input.text) > kMaxTranslationUnits)
    return Output::failure(true, true, kInvalidInput);

  // The text goes to the session exactly as received, white space included.
  std::optional<std::string> translated = facility.translate(source, target, strategy, *input.text);
  if (!translated)
    return Output::failure(true, true, kTranslationFailed);
  if (translated->empty())
    return Output::failure(true, true, kEmptyResult);
  return Output{true, true, std::nullopt, std::move(*translated)};
}

}  // namespace glossbridge
