#pragma once

// One job record per accepted call. A job owns copies of all its inputs, made on the JavaScript
// thread at call time, so that the worker step never touches JavaScript memory; it refers to
// JavaScript only through its async work and deferred handles. The completion step settles the
// promise and destroys the job, which releases everything it owns.

#include <node_api.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "lib/binding/napi_values.h"
#include "lib/binding/options_reading.h"
#include "lib/ocr/batch_ocr.h"
#include "lib/ocr/single_image_ocr.h"

using OCRResultPtr = std::unique_ptr<OCRResult, OCRResultDeleter>;
using OCRBatchResultPtr = std::unique_ptr<OCRBatchResult, OCRBatchResultDeleter>;

// A table of malloc'ed entries (path or byte copies); frees every entry it holds.
template <typename Entry>
class OwnedTable {
 public:
  OwnedTable() = default;
  OwnedTable(const OwnedTable&) = delete;
  OwnedTable& operator=(const OwnedTable&) = delete;
  ~OwnedTable() {
    if (entries_ != nullptr) {
      for (uint64_t i = 0; i < count_; ++i) {
        std::free(entries_[i]);
      }
      std::free(entries_);
    }
  }

  // All entries start null; false when memory is exhausted.
  bool allocate(uint64_t count) {
    entries_ = static_cast<Entry**>(std::calloc(count, sizeof(Entry*)));
    count_ = entries_ != nullptr ? count : 0;
    return entries_ != nullptr;
  }
  Entry*& operator[](uint64_t index) { return entries_[index]; }
  const Entry* const* data() const { return entries_; }

 private:
  Entry** entries_ = nullptr;
  uint64_t count_ = 0;
};

struct OCRJob {
  napi_async_work work = nullptr;
  napi_deferred deferred = nullptr;
  OwnedText imagePath;
  OwnedOCROptions options;
  OCRResultPtr result;
  OwnedText error;
};

struct BufferOCRJob {
  napi_async_work work = nullptr;
  napi_deferred deferred = nullptr;
  OwnedBytes imageData;
  uint64_t imageSize = 0;
  OwnedOCROptions options;
  OCRResultPtr result;
  OwnedText error;
};

struct BatchOCRJob {
  napi_async_work work = nullptr;
  napi_deferred deferred = nullptr;
  OwnedTable<char> imagePaths;
  uint64_t pathCount = 0;
  OwnedBatchOptions options;
  OCRBatchResultPtr result;
};

struct BatchBufferOCRJob {
  napi_async_work work = nullptr;
  napi_deferred deferred = nullptr;
  OwnedTable<uint8_t> buffers;
  std::unique_ptr<uint64_t, FreeDeleter> bufferSizes;
  uint64_t bufferCount = 0;
  OwnedBatchOptions options;
  OCRBatchResultPtr result;
};
