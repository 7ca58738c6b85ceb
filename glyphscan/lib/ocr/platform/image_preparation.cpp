#include "lib/ocr/platform/image_preparation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kMidGrey = 128;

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

// Turns every kind of text into dark text on white: a pixel's darkness becomes its distance from
// the local background, a median that follows the edges of buttons and panels. Dark-on-light,
// light-on-dark, white on a coloured button and muted grey come out alike, and `gain` lifts faint
// text to full contrast. Just inside the corner of a button the wide median still sees the
// surroundings; the narrow one sees the button, and taking the smaller distance keeps such
// corners from turning into strokes.
PixPtr textContrast(PIX* grey, int wideWindow, int narrowWindow, double gain) {
  const PixPtr wide(pixRankFilterGray(grey, wideWindow, wideWindow, 0.5F));
  const PixPtr narrow(pixRankFilterGray(grey, narrowWindow, narrowWindow, 0.5F));
  PixPtr result(pixCreate(pixGetWidth(grey), pixGetHeight(grey), 8));
  if (!wide || !narrow || !result) {
    return nullptr;
  }
  const auto row = [](PIX* pix, int y) {
    return pixGetData(pix) + static_cast<std::ptrdiff_t>(y) * pixGetWpl(pix);
  };
  const int width = pixGetWidth(grey);
  for (int y = 0; y < pixGetHeight(grey); ++y) {
    l_uint32* greyLine = row(grey, y);
    l_uint32* wideLine = row(wide.get(), y);
    l_uint32* narrowLine = row(narrow.get(), y);
    l_uint32* resultLine = row(result.get(), y);
    for (int x = 0; x < width; ++x) {
      const auto level = static_cast<int>(GET_DATA_BYTE(greyLine, x));
      const int distance =
          std::min(std::abs(level - static_cast<int>(GET_DATA_BYTE(wideLine, x))),
                   std::abs(level - static_cast<int>(GET_DATA_BYTE(narrowLine, x))));
      SET_DATA_BYTE(resultLine, x, 255 - std::min(255, static_cast<int>(distance * gain)));
    }
  }
  return result;
}

}  // namespace

PreparedImage prepareForRecognition(PIX* source, const PreparationSettings& settings,
                                    Polarity polarity) {
  PreparedImage prepared;
  const PixPtr opaque(pixRemoveAlpha(source));  // transparent areas over white
  if (!opaque) {
    return prepared;
  }
  PixPtr grey(pixConvertTo8(opaque.get(), 0));
  if (!grey) {
    return prepared;
  }
  int background = 255;
  if (polarity == Polarity::localBackground) {
    grey = textContrast(grey.get(), settings.contrastWindow, settings.narrowWindow,
                        settings.contrastGain);
    if (!grey) {
      return prepared;
    }
  } else {
    background = dominantGreyLevel(grey.get());
    if (background < kMidGrey) {  // dark mode: Tesseract expects dark text on light
      pixInvert(grey.get(), grey.get());
      background = 255 - background;
    }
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
