#pragma once

// Reading recognition options from JavaScript objects into the records the recognition layer
// takes. A languages text read from the caller is a malloc'ed copy owned by the holder below;
// the default is the constant DEFAULT_LANGUAGES, which is never released.

#include <node_api.h>

#include "lib/ocr/ocr_records.h"

// Fills `options` from `value` (null for none). Returns false when "recognitionLevel" is not 0
// or 1. Options left out, or of the wrong type, keep their defaults.
bool GetOptionsFromObject(napi_env env, napi_value value, OCROptions* options);

// Fills `options` from `value` (null for none): "ocrOptions" as above, "maxThreads" and
// "batchSize" unchecked. Returns false when the nested options are invalid.
bool GetBatchOptionsFromObject(napi_env env, napi_value value, OCRBatchOptions* options);

// Releases a languages text read from the caller, never the constant default.
void releaseLanguages(OCROptions& options);

// Options owned by a job, with the languages copy released with them.
struct OwnedOCROptions {
  OCROptions options = DEFAULT_OPTIONS;
  OwnedOCROptions() = default;
  OwnedOCROptions(const OwnedOCROptions&) = delete;
  OwnedOCROptions& operator=(const OwnedOCROptions&) = delete;
  ~OwnedOCROptions() { releaseLanguages(options); }
};

struct OwnedBatchOptions {
  OCRBatchOptions options = DEFAULT_BATCH_OPTIONS;
  OwnedBatchOptions() = default;
  OwnedBatchOptions(const OwnedBatchOptions&) = delete;
  OwnedBatchOptions& operator=(const OwnedBatchOptions&) = delete;
  ~OwnedBatchOptions() { releaseLanguages(options.ocrOptions); }
};
