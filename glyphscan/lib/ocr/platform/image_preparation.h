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

enum class Polarity {
  // Dark-mode images inverted as a whole; everything else as it is.
  wholeImage,
  // Every pixel's distance from its local background, so that light text on dark areas
  // (labels on coloured buttons, dark panels) also comes out dark on light.
  localBackground,
};

PreparedImage prepareForRecognition(PIX* source, const PreparationSettings& settings,
                                    Polarity polarity);
