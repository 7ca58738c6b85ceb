#include "lib/ocr/platform/recognition_settings.h"

#include <mutex>

PreparationSettings preparationFor(RecognitionLevel level) {
  switch (level) {
    case RecognitionLevel::fast:
      // The image as it is: enlarging or a second pass would double the work.
      return {.upscale = 1.0,
              .margin = 10,
              .localBackgroundPass = false,
              .contrastWindow = 0,
              .narrowWindow = 0,
              .contrastGain = 1.0};
    case RecognitionLevel::accurate:
      // Twice the size gives 9 to 11 pixel text enough pixels per stroke (three times was no
      // better and slower); the second pass reads white labels on coloured buttons. The windows
      // and gain scored best among 7 to 21 pixels and gains 1 to 2.
      return {.upscale = 2.0,
              .margin = 20,
              .localBackgroundPass = true,
              .contrastWindow = 13,
              .narrowWindow = 7,
              .contrastGain = 2.0};
  }
  return preparationFor(RecognitionLevel::accurate);
}

bool initializeEngine(tesseract::TessBaseAPI& engine, const char* modelDirectory,
                      const std::string& models, RecognitionLevel level) {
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
  // Interface text is scattered over the screen rather than set in columns; sparse text finds
  // as much as automatic layout at no extra cost and never merges neighbouring controls.
  engine.SetPageSegMode(tesseract::PSM_SPARSE_TEXT);
  // Trying every low-confidence line again inverted pays off only when time goes to accuracy;
  // whole-image dark mode is inverted up front either way.
  engine.SetVariable("tessedit_do_invert", level == RecognitionLevel::accurate ? "1" : "0");
  return true;
}
