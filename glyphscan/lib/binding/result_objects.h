#pragma once

// JavaScript objects built from recognition records, with their properties in a fixed order:
// result {text, confidence, observations}; observation {text, confidence, x, y, width, height}.

#include <node_api.h>

#include "lib/ocr/ocr_records.h"

namespace glyphscan {

// The result object of a record; "text" is null when the record has none.
napi_value buildRecognitionResult(napi_env env, const OCRResult& result);

// One result object per slot, in slot order; an empty slot, like an item that failed, has
// "text" null, "confidence" 0 and no observations.
napi_value buildBatchResult(napi_env env, const OCRBatchResult& batch);

}  // namespace glyphscan
