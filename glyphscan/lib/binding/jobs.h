#pragma once

// One job record per accepted call. A job owns copies of all its inputs, made on the JavaScript
// thread at call time, so that the worker step never touches JavaScript memory; it refers to
// JavaScript only through its async work and deferred handles. The completion step settles the
// promise and destroys the job, which releases everything it owns.

#include <node_api.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/ocr/ocr_records.h"

namespace glyphscan {

struct OCRJob {
  napi_async_work work = nullptr;
  napi_deferred deferred = nullptr;
  std::string imagePath;
  OCROptions options;
  std::optional<OCRResult> result;
  // Why the image could not be loaded.
  std::optional<std::string> error;
};

struct BufferOCRJob {
  napi_async_work work = nullptr;
  napi_deferred deferred = nullptr;
  std::vector<uint8_t> imageData;
  OCROptions options;
  std::optional<OCRResult> result;
  std::optional<std::string> error;
};

struct BatchOCRJob {
  napi_async_work work = nullptr;
  napi_deferred deferred = nullptr;
  std::vector<std::string> imagePaths;
  OCRBatchOptions options;
  std::optional<OCRBatchResult> result;
};

struct BatchBufferOCRJob {
  napi_async_work work = nullptr;
  napi_deferred deferred = nullptr;
  std::vector<std::vector<uint8_t>> buffers;
  OCRBatchOptions options;
  std::optional<OCRBatchResult> result;
};

}  // namespace glyphscan
