#include "lib/ocr/platform/recognition_settings.h"

#include <mutex>

namespace glyphscan {

PreparationSettings preparationFor(RecognitionLevel level) {
  switch (level) {
    case RecognitionLevel::fast:
      // The image as it is; only the lines the engine is unsure of (a white label on a coloured
      // button, muted text) get a second look, which costs a line, not a page.
      return {.upscale = 1.0, .margin = 10, .rereadBelowConfidence = 0.7F, .rereadLineHeight = 40};
    case RecognitionLevel::accurate:
      // Twice the size gives 9 to 11 pixel text enough pixels per stroke for finding lines and
      // words (three times was no better and slower); every line short of clear confidence is
      // read again on its own. A second pass over the whole image against its local background
      // cut errors further on rendered images but cost half again the time.
      return {.upscale = 2.0, .margin = 20, .rereadBelowConfidence = 0.85F, .rereadLineHeight = 40};
  }
  return preparationFor(RecognitionLevel::accurate);
}

bool initializeEngine(tesseract::TessBaseAPI& engine, const char* modelDirectory,
                      const std::string& models) {
  // Tesseract prints notices (resolution estimates, empty pages) on standard error; a module in
  // someone else's process stays quiet. The setting is process-wide, so it is made once.
  static std::once_flag quiet;
  std::call_once(quiet, [] {
    tesseract::TessBaseAPI probe;
    probe.SetVariable("debug_file", "/dev/null");
  });
  if (engine.Init(modelDirectory, models.c_str(), tesseract::OEM_LSTM_ONLY) != 0) {
    return false;
  }
  // The engine's own retry of unsure lines inverted is left to the line rereading, which also
  // handles lines on coloured backgrounds; whole-image dark mode is inverted up front.
  engine.SetVariable("tessedit_do_invert", "0");
  return true;
}

}  // namespace glyphscan
