#pragma once

// The records that cross the boundary between the Node-API layer and recognition. They are
// values that own what they hold: a caller keeps a result as long as it needs it, and it releases
// itself.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphscan {

// The recognition language when a caller names none.
inline constexpr std::string_view kDefaultLanguages = "en-US";

// Options of one recognition. A default-constructed record equals DEFAULT_OPTIONS.
struct OCROptions {
  // Comma-separated recognition language codes ("en-US,zh-Hans"); nothing means the default.
  std::optional<std::string> languages{std::in_place, kDefaultLanguages};
  // 0 selects fast recognition; any other value accurate recognition.
  int32_t recognitionLevel = 1;
  // Lowest candidate confidence (0..1) that is accepted.
  double minConfidence = 0;
};

// One accepted piece of text (a text line) with its box as fractions of the image size, origin at
// the lower-left corner of the image.
struct OCRObservation {
  std::string text;  // never empty
  double confidence = 0;
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// Outcome of one recognition. `error` is set exactly when recognition failed; `text` is then
// absent, and it is present (possibly empty) whenever recognition succeeded.
struct OCRResult {
  std::optional<std::string> error;
  std::optional<std::string> text;
  // Average confidence of the accepted candidates; 0 when none was accepted.
  double confidence = 0;
  std::vector<OCRObservation> observations;
};

// A default-constructed record equals DEFAULT_BATCH_OPTIONS.
struct OCRBatchOptions {
  // Applied to every image of the batch.
  OCROptions ocrOptions;
  // Most items in flight at once; 0 or less means the processor count.
  int32_t maxThreads = 0;
  // Carried along for callers; no step of a batch run reads it.
  int32_t batchSize = 1;
};

struct OCRBatchResult {
  // Set only when the batch as a whole failed; `results` is then empty.
  std::optional<std::string> error;
  // One slot per input item, in input order. A slot is empty only when the item could not even
  // be given a record of its failure (memory exhausted); it reads as a failed item.
  std::vector<std::optional<OCRResult>> results;
};

inline const OCROptions DEFAULT_OPTIONS{};
inline const OCRBatchOptions DEFAULT_BATCH_OPTIONS{};

}  // namespace glyphscan
