#pragma once

// JavaScript objects built from recognition records, with their properties in a fixed order:
// result {text, confidence, observations}; observation {text, confidence, x, y, width, height}.

#include <node_api.h>

#include "lib/ocr/ocr_records.h"

// The result object of a record; "text" is null when the record has none.
napi_value buildRecognitionResult(napi_env env, const OCRResult& result);

// The result object of a batch slot without a record: text null, confidence 0, no observations.
napi_value buildEmptyRecognitionResult(napi_env env);

// One result object per slot, in slot order.
napi_value buildBatchResult(napi_env env, const OCRBatchResult& batch);
