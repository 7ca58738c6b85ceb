#include "lib/ocr/platform/recognition_settings.h"

#include <mutex>
#include <string>
#include <vector>
#include <cstdlib>

PreparationSettings tuned(PreparationSettings s) {
  if (const char* v = std::getenv("GS_INV")) s.invertedSecondPass = std::atoi(v) != 0;
  if (const char* v = std::getenv("GS_WIN")) s.contrastWindow = std::atoi(v);
  if (const char* v = std::getenv("GS_NWIN")) s.narrowWindow = std::atoi(v);
  if (const char* v = std::getenv("GS_GAIN")) s.contrastGain = std::atof(v);
  if (const char* v = std::getenv("GS_UP")) s.upscale = std::atof(v);
  return s;
}
PreparationSettings preparationFor(RecognitionLevel level) {
  if (level == RecognitionLevel::accurate) return tuned({2.0, 20, false, 13, 7, 2.0});
  switch (level) {
    case RecognitionLevel::fast:
      return {1.0, 10, false, 0, 0, 1.0};
    case RecognitionLevel::accurate:
      return {2.0, 20, false, 13, 7, 2.0};
  }
  return {1.0, 10, false, 0, 0, 1.0};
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
  std::vector<std::string> names;
  std::vector<std::string> values;
  if (std::getenv("GS_NODAWG") && level == RecognitionLevel::fast) {
    for (const char* n : {"load_system_dawg", "load_freq_dawg", "load_punc_dawg", "load_number_dawg", "load_unambig_dawg", "load_bigram_dawg"}) { names.push_back(n); values.push_back("0"); }
  }
  if (engine.Init(modelDirectory, models.c_str(), tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values, false) != 0) {
    return false;
  }
  int psm = tesseract::PSM_SPARSE_TEXT;
  if (const char* v = std::getenv(level == RecognitionLevel::fast ? "GS_PSM_FAST" : "GS_PSM")) psm = std::atoi(v);
  engine.SetPageSegMode(static_cast<tesseract::PageSegMode>(psm));
  // Trying every low-confidence line again inverted pays off only when time goes to accuracy;
  // whole-image dark mode is inverted up front either way.
  engine.SetVariable("tessedit_do_invert", level == RecognitionLevel::accurate ? "1" : "0");
  return true;
}
