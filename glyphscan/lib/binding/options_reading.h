#pragma once

// Reading recognition options from JavaScript objects into the records the recognition layer
// takes.

#include <node_api.h>

#include "lib/ocr/ocr_records.h"

namespace glyphscan {

// Fills `options` from `value` (null for none). Returns false when "recognitionLevel" is not 0
// or 1. Options left out, or of the wrong type, keep their defaults.
bool GetOptionsFromObject(napi_env env, napi_value value, OCROptions& options);

// Fills `options` from `value` (null for none): "ocrOptions" as above, "maxThreads" and
// "batchSize" unchecked. Returns false when the nested options are invalid.
bool GetBatchOptionsFromObject(napi_env env, napi_value value, OCRBatchOptions& options);

}  // namespace glyphscan
