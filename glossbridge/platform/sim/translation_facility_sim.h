// A scripted translation facility for tests: the test chooses whether the facility and its
// low-latency strategy exist, the status of every pair, and how each translation ends. Every
// call is recorded so a test can check what the logic passed.
#pragma once

#include "glossbridge/platform/translation_facility.h"

#include <string>
#include <vector>

namespace glossbridge {

class SimTranslationFacility final : public TranslationFacility {
 public:
  // How a translation ends.
  enum class Outcome {
    echo,     // succeeds with a report of the calls: "<status strategy>/<session strategy>|<text>"
    fixed,    // succeeds with `fixedText`
    empty,    // succeeds with the empty string
    failure,  // fails
  };

  struct Script {
    bool present = true;
    bool lowLatency = true;
    LanguageStatus status = LanguageStatus::installed;
    Outcome outcome = Outcome::echo;
    std::string fixedText;
  };

  struct StatusCall {
    std::string source, target;
    Strategy strategy;
  };
  struct TranslateCall {
    std::string source, target;
    Strategy strategy;
    std::string text;
  };

  explicit SimTranslationFacility(Script script) : script_(std::move(script)) {}

  bool present() const override { return script_.present; }
  bool offersLowLatency() const override { return script_.lowLatency; }
  LanguageStatus status(Language source, Language target, Strategy strategy) override;
  std::optional<std::string> translate(Language source, Language target, Strategy strategy,
                                       std::string_view text) override;

  const std::vector<StatusCall>& statusCalls() const { return statusCalls_; }
  const std::vector<TranslateCall>& translateCalls() const { return translateCalls_; }

  // "standard" or "lowLatency".
  static const char* name(Strategy strategy);

 private:
  Script script_;
  std::vector<StatusCall> statusCalls_;
  std::vector<TranslateCall> translateCalls_;
};

}  // namespace glossbridge
