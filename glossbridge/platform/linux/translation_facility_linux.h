// The translation facility on Linux: an on-device English to Simplified Chinese language pack.
//
// This class is the one place that decides whether the pair is installed or only supported,
// and the one place that translates. The pair "en" to "zh-Hans" is installed when a language
// pack beside the program (share/glossbridge/) loads and checks out with its engine (see
// translation_engines.h: an added engine first, else the built-in lexicon/transfer engine of
// glossbridge/lexicon/), and supported but not installed when no pack is usable; every other
// pair is unsupported. A session may only use installed languages, so translation fails
// without a usable pack.
#pragma once

#include <memory>
#include <optional>

#include "glossbridge/platform/linux/translation_engine.h"
#include "glossbridge/platform/translation_facility.h"

namespace glossbridge {

class LinuxTranslationFacility final : public TranslationFacility {
 public:
  // Linux always has the facility and its low-latency strategy; what the strategy means is
  // the engine's choice (glossbridge/lexicon/README.md).
  bool present() const override { return true; }
  bool offersLowLatency() const override { return true; }

  LanguageStatus status(Language source, Language target, Strategy strategy) override;
  std::optional<std::string> translate(Language source, Language target, Strategy strategy,
                                       std::string_view text) override;

 private:
  // The engine, chosen and loaded by the first call of the run and kept for the rest of it;
  // null when no pack is usable.
  TranslationEngine* engine(Strategy strategy);

  std::optional<std::unique_ptr<TranslationEngine>> engine_;
};

}  // namespace glossbridge
