// The translation facility on Linux: an on-device English to Simplified Chinese language pack.
//
// This class is the one place that decides whether the pair is installed or only supported,
// and the one place that translates. Until the on-device engine is plugged in here, the pair
// "en" to "zh-Hans" is supported but not installed, every other pair is unsupported, and
// translation fails (a session may only use installed languages).
#pragma once

#include "glossbridge/platform/translation_facility.h"

namespace glossbridge {

class LinuxTranslationFacility final : public TranslationFacility {
 public:
  // Linux always has the facility and its low-latency strategy; what the strategy means is
  // the engine's choice.
  bool present() const override { return true; }
  bool offersLowLatency() const override { return true; }

  LanguageStatus status(Language source, Language target, Strategy strategy) override;
  std::optional<std::string> translate(Language source, Language target, Strategy strategy,
                                       std::string_view text) override;
};

}  // namespace glossbridge
