#include "lib/ocr/single_image_ocr.h"

#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "lib/ocr/owned_text.h"

const char* const DEFAULT_LANGUAGES = "en-US";
const OCROptions DEFAULT_OPTIONS{DEFAULT_LANGUAGES, 1, 0.0};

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

struct AcceptedPiece {
  std::string text;
  float confidence;
  NormalizedRect box;
};

// What the run's observations add up to under the acceptance and joining rules.
struct Accumulated {
  std::string fullText;
  std::vector<AcceptedPiece> pieces;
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
      sum.pieces.push_back({picked->text, picked->confidence, observation.boundingBox});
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

OCRResult* withError(OCRResult* result, std::string_view message) {
  result->error = copyText(message);
  return result;
}

}  // namespace

OCRResult* perform_ocr(const DecodedImage* image, const OCROptions* options) {
  return perform_ocr_with(platformTextRecognizer(), image, options);
}

OCRResult* perform_ocr_with(TextRecognizer& recognizer, const DecodedImage* image,
                            const OCROptions* options) {
  auto* result = static_cast<OCRResult*>(std::calloc(1, sizeof(OCRResult)));
  if (result == nullptr) {
    return nullptr;
  }
  const OCROptions& chosen = options != nullptr ? *options : DEFAULT_OPTIONS;
  if (image == nullptr) {
    return withError(result, "CGImage is required and cannot be NULL");
  }

  RecognitionRequest request;
  request.level =
      chosen.recognitionLevel == 0 ? RecognitionLevel::fast : RecognitionLevel::accurate;
  if (chosen.languages != nullptr) {
    request.languages = splitAtCommas(chosen.languages);
  }
  request.minimumTextHeight = kMinimumTextHeight;
  if (request.languages.empty()) {
    request.languages = {DEFAULT_LANGUAGES};
  }

  Accumulated accumulated;
  try {
    const RecognitionRun run = recognizer.perform(*image, request);
    if (run.failure) {
      return withError(result,
                       run.failure->empty() ? "Unknown error occurred during OCR" : *run.failure);
    }
    accumulated = accumulate(run.results, chosen.minConfidence);
  } catch (const std::exception&) {
    // Nothing may escape into the host's worker thread (memory exhausted); the run failed.
    return withError(result, "Unknown error occurred during OCR");
  }
  if (accumulated.acceptedCount < 1) {
    result->text = copyText("");
    if (result->text == nullptr) {
      return withError(result, "Memory allocation failed for empty text");
    }
    result->confidence = 0;
    return result;
  }
  result->text = copyText(accumulated.fullText);
  if (result->text == nullptr) {
    return withError(result, "Memory allocation failed for OCR text");
  }
  result->confidence = accumulated.confidenceSum / static_cast<double>(accumulated.acceptedCount);
  result->observationCount = accumulated.pieces.size();
  if (result->observationCount > 0) {
    // Consumers read an absent table as no observations, so a failed allocation only loses them.
    result->observations = static_cast<OCRObservation*>(
        std::calloc(accumulated.pieces.size(), sizeof(OCRObservation)));
    if (result->observations != nullptr) {
      for (std::size_t i = 0; i < accumulated.pieces.size(); ++i) {
        const AcceptedPiece& piece = accumulated.pieces[i];
        result->observations[i] = {copyText(piece.text), static_cast<double>(piece.confidence),
                                   piece.box.x,          piece.box.y,
                                   piece.box.width,      piece.box.height};
      }
    }
  }
  return result;
}

void free_ocr_result(OCRResult* result) {
  if (result == nullptr) {
    return;
  }
  std::free(result->error);
  std::free(result->text);
  if (result->observations != nullptr) {
    for (uint64_t i = 0; i < result->observationCount; ++i) {
      std::free(result->observations[i].text);
    }
    std::free(result->observations);
  }
  std::free(result);
}
