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
};

PreparationSettings preparationFor(RecognitionLevel level);

// Loads `models` into `engine` and applies the level's settings; false when loading fails.
bool initializeEngine(tesseract::TessBaseAPI& engine, const char* modelDirectory,
                      const std::string& models, RecognitionLevel level);
