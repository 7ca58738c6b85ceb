#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/ocr/platform/cjk_spacing.h"
#include "lib/ocr/platform/decoded_image.h"
#include "lib/ocr/platform/engine_cache.h"
#include "lib/ocr/platform/image_preparation.h"
#include "lib/ocr/platform/language_models.h"
#include "lib/ocr/text_recognizer.h"

namespace {

// Screens show text at roughly this density; Tesseract sizes some layout thresholds by it.
constexpr int kScreenDotsPerInch = 96;

struct EngineClearer {
  void operator()(tesseract::TessBaseAPI* engine) const { engine->Clear(); }
};

std::string trimmed(const char* text) {
  std::string line(text != nullptr ? text : "");
  const auto isSpace = [](unsigned char c) { return c == ' ' || c == '\n' || c == '\r'; };
  while (!line.empty() && isSpace(static_cast<unsigned char>(line.back()))) {
    line.pop_back();
  }
  std::size_t start = 0;
  while (start < line.size() && isSpace(static_cast<unsigned char>(line[start]))) {
    ++start;
  }
  return line.substr(start);
}

// Tesseract's line box, in pixels of the prepared image with the origin at the top-left, back in
// fractions of the original image with the origin at the lower-left.
NormalizedRect normalizedBox(const PreparedImage& prepared, int left, int top, int right,
                             int bottom, double width, double height) {
  const auto original = [&](int coordinate, double limit) {
    return std::clamp((coordinate - prepared.margin) / prepared.scale, 0.0, limit);
  };
  const double x0 = original(left, width);
  const double x1 = original(right, width);
  const double y0 = original(top, height);
  const double y1 = original(bottom, height);
  return {x0 / width, (height - y1) / height, (x1 - x0) / width, (y1 - y0) / height};
}

// A recognised line in pixels of the prepared image.
struct FoundLine {
  std::string text;
  float confidence;
  int left, top, right, bottom;

  bool overlaps(const FoundLine& other) const {
    const int width = std::min(right, other.right) - std::max(left, other.left);
    const int height = std::min(bottom, other.bottom) - std::max(top, other.top);
    return width > 0 && height > 0;
  }
};

// Lines of the second pass over the inverted image are mostly the light-on-dark text the first
// pass missed, but also some noise made of the first pass's text; noise scores low.
constexpr float kSecondPassMinConfidence = 0.6F;
constexpr float kReplacementMargin = 0.1F;

std::vector<FoundLine> recognizeLines(tesseract::TessBaseAPI& engine, PIX* image, int dpi) {
  std::vector<FoundLine> lines;
  engine.SetImage(image);
  engine.SetSourceResolution(dpi);
  if (engine.Recognize(nullptr) != 0) {
    throw std::runtime_error("Text recognition failed");
  }
  const std::unique_ptr<tesseract::ResultIterator> line(engine.GetIterator());
  if (!line) {
    return lines;
  }
  constexpr auto kLine = tesseract::RIL_TEXTLINE;
  do {
    FoundLine found{};
    if (line->Empty(kLine) ||
        !line->BoundingBox(kLine, &found.left, &found.top, &found.right, &found.bottom)) {
      continue;
    }
    const std::unique_ptr<char[]> text(line->GetUTF8Text(kLine));
    found.text = withoutSpacesBetweenCjk(trimmed(text.get()));
    found.confidence = std::clamp(line->Confidence(kLine) / 100.0F, 0.0F, 1.0F);
    lines.push_back(std::move(found));
  } while (line->Next(kLine));
  return lines;
}

// Adds the second pass's lines where the first pass found nothing, each before the first line
// that starts below it so that the reading order stays top to bottom; a second-pass line that
// covers a single first-pass line replaces it when it is clearly more confident (the first pass
// reads a coloured button as noise, the second as its label).
void mergeSecondPass(std::vector<FoundLine>& lines, std::vector<FoundLine> more) {
  std::vector<bool> replaced(lines.size(), false);
  std::vector<FoundLine> additions;
  for (FoundLine& candidate : more) {
    if (candidate.confidence < kSecondPassMinConfidence || candidate.text.empty()) {
      continue;
    }
    std::vector<std::size_t> overlapping;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].overlaps(candidate)) {
        overlapping.push_back(i);
      }
    }
    if (overlapping.empty()) {
      additions.push_back(std::move(candidate));
    } else if (overlapping.size() == 1 && !replaced[overlapping.front()] &&
               candidate.confidence > lines[overlapping.front()].confidence + kReplacementMargin) {
      lines[overlapping.front()] = std::move(candidate);
      replaced[overlapping.front()] = true;
    }
  }
  for (FoundLine& addition : additions) {
    const auto below = std::find_if(lines.begin(), lines.end(),
                                    [&](const FoundLine& line) { return line.top > addition.top; });
    lines.insert(below, std::move(addition));
  }
}

class TesseractRecognizer final : public TextRecognizer {
 public:
  RecognitionRun perform(const CGImage& image, const RecognitionRequest& request) override {
    RecognitionRun run;
    const ModelSelection selection = selectModels(request.languages, modelDirectory());
    if (selection.failure) {
      run.failure = selection.failure;
      return run;
    }
    tesseract::TessBaseAPI* engine = engineForThisThread(selection.models, request.level);
    if (engine == nullptr) {
      run.failure = "Failed to load the recognition models \"" + selection.models + "\"";
      return run;
    }
    PIX* source = image.pix.get();
    const PreparationSettings settings = preparationFor(request.level);
    const PreparedImage prepared = prepareForRecognition(source, settings, Polarity::wholeImage);
    if (!prepared.pix) {
      run.failure = "Failed to prepare the image for recognition";
      return run;
    }
    const std::unique_ptr<tesseract::TessBaseAPI, EngineClearer> inUse(engine);
    const int dpi = static_cast<int>(kScreenDotsPerInch * prepared.scale);
    std::vector<FoundLine> lines;
    try {
      lines = recognizeLines(*engine, prepared.pix.get(), dpi);
      if (settings.localBackgroundPass) {
        // Same size, scale and margin as the first image, so the boxes compare directly.
        const PreparedImage contrasted =
            prepareForRecognition(source, settings, Polarity::localBackground);
        if (contrasted.pix) {
          mergeSecondPass(lines, recognizeLines(*engine, contrasted.pix.get(), dpi));
        }
      }
    } catch (const std::runtime_error& failure) {
      run.failure = failure.what();
      return run;
    }
    const double width = pixGetWidth(source);
    const double height = pixGetHeight(source);
    for (FoundLine& line : lines) {
      const NormalizedRect box =
          normalizedBox(prepared, line.left, line.top, line.right, line.bottom, width, height);
      if (box.height >= request.minimumTextHeight) {
        run.results.push_back({{{std::move(line.text), line.confidence}}, box});
      }
    }
    return run;
  }
};

}  // namespace

TextRecognizer& platformTextRecognizer() {
  // Stateless apart from the per-thread engines, so one instance serves every thread.
  static TesseractRecognizer recognizer;
  return recognizer;
}
