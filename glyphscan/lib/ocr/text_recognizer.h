#pragma once

// The platform text recogniser as the recognition logic sees it: one synchronous run over one
// image that yields an ordered list of observations, each with ranked candidates and a box
// normalised to the image (origin at the lower-left corner), or a failure with a readable
// description. Implementations must be safe to run on several threads at once.

#include <optional>
#include <string>
#include <vector>

#include "lib/ocr/image.h"

namespace glyphscan {

struct TextCandidate {
  std::string text;
  float confidence = 0;  // 0..1
};

struct NormalizedRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

struct TextObservation {
  std::vector<TextCandidate> candidates;  // best first
  NormalizedRect boundingBox;
};

enum class RecognitionLevel { accurate, fast };

struct RecognitionRequest {
  RecognitionLevel level = RecognitionLevel::accurate;
  // Language codes as given (BCP 47 such as "en-US", "zh-Hans"), first preferred.
  std::vector<std::string> languages;
  // Smallest text height worth reporting, as a fraction of the image height.
  float minimumTextHeight = 0;
};

struct RecognitionRun {
  // Set when the run failed; an empty text means a failure without a description.
  std::optional<std::string> failure;
  std::vector<TextObservation> results;
};

class TextRecognizer {
 public:
  virtual ~TextRecognizer() = default;
  virtual RecognitionRun perform(const DecodedImage& image, const RecognitionRequest& request) = 0;
};

// The recogniser of this platform (platform/tesseract_recognizer.cpp); lives for the process.
TextRecognizer& platformTextRecognizer();

}  // namespace glyphscan
