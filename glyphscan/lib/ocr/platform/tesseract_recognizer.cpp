#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <memory>
#include <string>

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
    const PreparedImage prepared =
        prepareForRecognition(source, preparationFor(request.level));
    if (!prepared.pix) {
      run.failure = "Failed to prepare the image for recognition";
      return run;
    }
    const std::unique_ptr<tesseract::TessBaseAPI, EngineClearer> inUse(engine);
    engine->SetImage(prepared.pix.get());
    engine->SetSourceResolution(static_cast<int>(kScreenDotsPerInch * prepared.scale));
    if (engine->Recognize(nullptr) != 0) {
      run.failure = "Text recognition failed";
      return run;
    }
    collectLines(*engine, prepared, pixGetWidth(source), pixGetHeight(source),
                 request.minimumTextHeight, run.results);
    return run;
  }

 private:
  static void collectLines(tesseract::TessBaseAPI& engine, const PreparedImage& prepared,
                           double width, double height, float minimumTextHeight,
                           std::vector<TextObservation>& lines) {
    const std::unique_ptr<tesseract::ResultIterator> line(engine.GetIterator());
    if (!line) {
      return;
    }
    constexpr auto kLine = tesseract::RIL_TEXTLINE;
    do {
      if (line->Empty(kLine)) {
        continue;
      }
      int left = 0;
      int top = 0;
      int right = 0;
      int bottom = 0;
      if (!line->BoundingBox(kLine, &left, &top, &right, &bottom)) {
        continue;
      }
      const NormalizedRect box =
          normalizedBox(prepared, left, top, right, bottom, width, height);
      if (box.height < minimumTextHeight) {
        continue;
      }
      const std::unique_ptr<char[]> text(line->GetUTF8Text(kLine));
      const float confidence = std::clamp(line->Confidence(kLine) / 100.0F, 0.0F, 1.0F);
      lines.push_back({{{withoutSpacesBetweenCjk(trimmed(text.get())), confidence}}, box});
    } while (line->Next(kLine));
  }
};

}  // namespace

TextRecognizer& platformTextRecognizer() {
  // Stateless apart from the per-thread engines, so one instance serves every thread.
  static TesseractRecognizer recognizer;
  return recognizer;
}
