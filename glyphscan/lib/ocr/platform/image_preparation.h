#pragma once

// Turns a decoded image into what Tesseract reads best: grey, dark text on a light background,
// enlarged so that small interface text has enough pixels per stroke, with a blank margin so that
// text touching the edge is still found as a line.

#include "lib/ocr/platform/leptonica_handles.h"
#include "lib/ocr/platform/recognition_settings.h"

struct PreparedImage {
  PixPtr pix;  // null when Leptonica could not convert the image
  double scale = 1;
  int margin = 0;
};

PreparedImage prepareForRecognition(PIX* source, const PreparationSettings& settings);
