// Port: the on-device translation facility (on macOS the Translation framework). The logic
// asks it whether it exists, whether it offers the low-latency strategy, the status of a
// language pair, and for one translation. All calls are made on the main thread, one after the
// other; each may block for as long as the facility needs and never throws.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace glossbridge {

// A language identifier as the facility knows it ("en", "zh-Hans").
struct Language {
  std::string_view identifier;
};

// What the facility says about a language pair. Only `installed` and `supported` are told
// apart by the logic; every other answer counts as unsupported.
enum class LanguageStatus { installed, supported, unsupported };

// How a query or a session is to be run: the facility's default, or its low-latency strategy.
enum class Strategy { standard, lowLatency };

class TranslationFacility {
 public:
  virtual ~TranslationFacility() = default;

  // Whether the system offers on-device translation at all (macOS 26.0 or later).
  virtual bool present() const = 0;

  // Whether the facility offers the low-latency strategy (macOS 26.4 or later).
  virtual bool offersLowLatency() const = 0;

  // Availability of the pair `source` to `target`, asked with `strategy`. Never fails.
  virtual LanguageStatus status(Language source, Language target, Strategy strategy) = 0;

  // Translates `text` (UTF-8, passed exactly as given) with installed languages only, in a
  // session made with `strategy`. Returns the translated UTF-8 text, possibly empty, or
  // nothing when the translation fails.
  virtual std::optional<std::string> translate(Language source, Language target,
                                               Strategy strategy, std::string_view text) = 0;
};

// The facility of the platform the build targets (defined by the backend the build selects).
std::unique_ptr<TranslationFacility> makeTranslationFacility();

}  // namespace glossbridge
