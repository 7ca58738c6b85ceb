#include "lib/ocr/single_image_ocr.h"

#include <algorithm>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glyphscan {
namespace {

// Text lines lower than this fraction of the image height are not reported.
constexpr float kMinimumTextHeight = 0.008F;
// A piece whose box starts in the lowest tenth of the image begins a new line of the joined text.
constexpr double kLineBreakBelowY = 0.1;
constexpr std::size_t kCandidatesConsidered = 5;

// Pieces are not trimmed and empty pieces stay, so "a,,b" names three languages.
std::vector<std::string> splitAtCommas(std::string_view text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const auto comma = text.find(',', start);
    pieces.emplace_back(text.substr(start, comma - start));
    if (comma == std::string_view::npos) {
      return pieces;
    }
    start = comma + 1;
  }
}

// What the run's observations add up to under the acceptance and joining rules.
struct Accumulated {
  std::string fullText;
  std::vector<OCRObservation> observations;
  double confidenceSum = 0;
  int32_t acceptedCount = 0;
};

Accumulated accumulate(const std::vector<TextObservation>& observations, double minConfidence) {
  Accumulated sum;
  for (const TextObservation& observation : observations) {
    const TextCandidate* picked = nullptr;
    const std::size_t considered = std::min(observation.candidates.size(), kCandidatesConsidered);
    for (std::size_t i = 0; i < considered; ++i) {
      if (static_cast<double>(observation.candidates[i].confidence) >= minConfidence) {
        picked = &observation.candidates[i];
        break;
      }
    }
    if (picked == nullptr) {
      continue;
    }
    if (!picked->text.empty()) {
      const NormalizedRect& box = observation.boundingBox;
      sum.observations.push_back({picked->text, static_cast<double>(picked->confidence), box.x,
                                  box.y, box.width, box.height});
      if (!sum.fullText.empty()) {
        sum.fullText += observation.boundingBox.y < kLineBreakBelowY ? "\n" : " ";
      }
      sum.fullText += picked->text;
    }
    sum.confidenceSum += static_cast<double>(picked->confidence);
    sum.acceptedCount += 1;
  }
  return sum;
}

OCRResult withError(std::string_view message) {
  OCRResult result;
  result.error = message;
  return result;
}

}  // namespace

OCRResult perform_ocr(const DecodedImage* image, const OCROptions& options) {
  return perform_ocr(platformTextRecognizer(), image, options);
}

OCRResult perform_ocr(TextRecognizer& recognizer, const DecodedImage* image,
                      const OCROptions& options) {
  if (image == nullptr) {
    return withError("CGImage is required and cannot be NULL");
  }

  RecognitionRequest request;
  request.level =
      options.recognitionLevel == 0 ? RecognitionLevel::fast : RecognitionLevel::accurate;
  if (options.languages) {
    request.languages = splitAtCommas(*options.languages);
  }
  request.minimumTextHeight = kMinimumTextHeight;
  if (request.languages.empty()) {
    request.languages = {std::string(kDefaultLanguages)};
  }

  Accumulated accumulated;
  try {
    RecognitionRun run = recognizer.perform(*image, request);
    if (run.failure) {
      return run.failure->empty() ? withError("Unknown error occurred during OCR")
                                  : withError(*run.failure);
    }
    accumulated = accumulate(run.results, options.minConfidence);
  } catch (const std::exception&) {
    // Nothing may escape into the host's worker thread (memory exhausted); the run failed.
    return withError("Unknown error occurred during OCR");
  }
  OCRResult result;
  if (accumulated.acceptedCount < 1) {
    result.text.emplace();
    return result;
  }
  result.text = std::move(accumulated.fullText);
  result.confidence = accumulated.confidenceSum / static_cast<double>(accumulated.acceptedCount);
  result.observations = std::move(accumulated.observations);
  return result;
}

}  // namespace glyphscan
