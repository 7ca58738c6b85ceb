#include "lib/ocr/platform/image_preparation.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Tesseract stores coordinates in 16 bits; and enlarging a huge image buys nothing but time.
constexpr double kMaxPreparedSide = 30000;
constexpr double kMaxPreparedPixels = 40e6;

struct NumaDeleter {
  void operator()(NUMA* numa) const { numaDestroy(&numa); }
};

// The most frequent grey level, which on a screenshot is the background.
int dominantGreyLevel(PIX* grey) {
  const std::unique_ptr<NUMA, NumaDeleter> histogram(pixGetGrayHistogram(grey, 2));
  if (!histogram) {
    return 255;
  }
  l_float32 count = 0;
  l_int32 level = 255;
  numaGetMax(histogram.get(), &count, &level);
  return level;
}

double fittingScale(PIX* pix, double wanted) {
  const double width = pixGetWidth(pix);
  const double height = pixGetHeight(pix);
  const double bySide = kMaxPreparedSide / std::max(width, height);
  const double byArea = std::sqrt(kMaxPreparedPixels / (width * height));
  return std::max(1.0, std::min({wanted, bySide, byArea}));
}

}  // namespace

PreparedImage prepareForRecognition(PIX* source, const PreparationSettings& settings) {
  PreparedImage prepared;
  const PixPtr opaque(pixRemoveAlpha(source));  // transparent areas over white
  if (!opaque) {
    return prepared;
  }
  PixPtr grey(pixConvertTo8(opaque.get(), 0));
  if (!grey) {
    return prepared;
  }
  int background = dominantGreyLevel(grey.get());
  constexpr int kMidGrey = 128;
  if (background < kMidGrey) {  // dark mode: Tesseract expects dark text on light
    pixInvert(grey.get(), grey.get());
    background = 255 - background;
  }
  prepared.scale = fittingScale(grey.get(), settings.upscale);
  if (prepared.scale > 1.0) {
    const auto factor = static_cast<l_float32>(prepared.scale);
    grey.reset(pixScaleGrayLI(grey.get(), factor, factor));
    if (!grey) {
      return prepared;
    }
  }
  prepared.margin = settings.margin;
  prepared.pix.reset(pixAddBorder(grey.get(), settings.margin, static_cast<l_uint32>(background)));
  return prepared;
}
