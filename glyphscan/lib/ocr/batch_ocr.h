#pragma once

// Recognition of lists of images with a bounded number of items in flight on the shared work
// queue. Results keep the input order; a failing item gets a failure record in its slot and never
// fails the batch. Both runs block the calling thread until every item has finished.

#include <cstdint>

#include "lib/ocr/ocr_records.h"

OCRBatchResult* perform_batch_ocr(const char* const* imagePaths, uint64_t count,
                                  const OCRBatchOptions* options);

OCRBatchResult* perform_batch_ocr_from_buffers(const uint8_t* const* buffers,
                                               const uint64_t* bufferSizes, uint64_t count,
                                               const OCRBatchOptions* options);

// Releases a batch record with every item record in it; null is ignored.
void free_ocr_batch_result(OCRBatchResult* result);

struct OCRBatchResultDeleter {
  void operator()(OCRBatchResult* result) const { free_ocr_batch_result(result); }
};
