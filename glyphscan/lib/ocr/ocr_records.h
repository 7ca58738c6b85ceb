#pragma once

// The records that cross the boundary between the Node-API layer and recognition. They are plain
// C-style records on purpose: the recognition layer hands them out as heap records that the caller
// owns and gives back to the matching release function (free_ocr_result, free_ocr_batch_result).

#include <cstdint>

// Options of one recognition.
struct OCROptions {
  // Comma-separated recognition language codes ("en-US,zh-Hans"), NUL-terminated UTF-8, or null.
  const char* languages;
  // 0 selects fast recognition; any other value accurate recognition.
  int32_t recognitionLevel;
  // Lowest candidate confidence (0..1) that is accepted.
  double minConfidence;
};

// One accepted piece of text (a text line) with its box as fractions of the image size, origin at
// the lower-left corner of the image.
struct OCRObservation {
  char* text;
  double confidence;
  double x;
  double y;
  double width;
  double height;
};

// Outcome of one recognition. `error` is set exactly when recognition failed.
struct OCRResult {
  char* error;
  char* text;
  double confidence;
  OCRObservation* observations;
  uint64_t observationCount;
};

struct OCRBatchOptions {
  OCROptions ocrOptions;
  // Most items in flight at once; 0 or less means the processor count.
  int32_t maxThreads;
  // Carried along for callers; no step of a batch run reads it.
  int32_t batchSize;
};

struct OCRBatchResult {
  // Set only when the batch as a whole failed.
  char* error;
  // `count` slots in input order; a slot may be null.
  OCRResult** results;
  uint64_t count;
};

extern const char* const DEFAULT_LANGUAGES;
extern const OCROptions DEFAULT_OPTIONS;
extern const OCRBatchOptions DEFAULT_BATCH_OPTIONS;
