#pragma once

// How each recognition level drives Tesseract: engine settings and image preparation. The values
// were chosen by measuring speed and character error rate on screenshot-like images (see
// bench/glyphscan).

#include <tesseract/baseapi.h>

#include <string>

#include "lib/ocr/text_recognizer.h"

struct PreparationSettings {
  // Factor by which the image is enlarged before recognition.
  double upscale;
  // Blank border added around the image, in pixels of the enlarged image.
  int margin;
  // Whether a second pass over the image prepared against its local background looks for light
  // text on dark areas that the first pass missed (labels on coloured buttons, dark panels).
  bool localBackgroundPass;
  // Windows (pixels of the original image) of the local-background medians.
  int contrastWindow;
  int narrowWindow;
  // How much a pixel's distance from its background is amplified.
  double contrastGain;
};

PreparationSettings preparationFor(RecognitionLevel level);

// Loads `models` into `engine` and applies the level's settings; false when loading fails.
bool initializeEngine(tesseract::TessBaseAPI& engine, const char* modelDirectory,
                      const std::string& models, RecognitionLevel level);
