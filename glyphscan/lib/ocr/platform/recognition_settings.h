#pragma once

// How each recognition level drives Tesseract: engine settings and image preparation. The values
// were chosen by measuring speed and character error rate on screenshot-like images and on real
// application screenshots (see bench/glyphscan).

#include <tesseract/baseapi.h>

#include <string>

#include "lib/ocr/text_recognizer.h"

namespace glyphscan {

struct PreparationSettings {
  // Factor by which the whole image is enlarged before the first pass.
  double upscale;
  // Blank border added around the whole image, in pixels of the enlarged image.
  int margin;
  // Lines the first pass read with less confidence are read once more from a crop of their own
  // (their own polarity, enlarged to `rereadLineHeight` pixels).
  float rereadBelowConfidence;
  int rereadLineHeight;
};

PreparationSettings preparationFor(RecognitionLevel level);

// Loads `models` into `engine` and applies the settings both levels share; false when loading
// fails. One engine serves both levels.
bool initializeEngine(tesseract::TessBaseAPI& engine, const char* modelDirectory,
                      const std::string& models);

}  // namespace glyphscan
