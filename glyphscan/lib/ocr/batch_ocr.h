#pragma once

// Recognition of lists of images with a bounded number of items in flight on the shared work
// queue. Results keep the input order; a failing item gets a failure record in its slot and never
// fails the batch. Both runs block the calling thread until every item has finished.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "lib/ocr/ocr_records.h"

namespace glyphscan {

OCRBatchResult perform_batch_ocr(std::span<const std::string> imagePaths,
                                 const OCRBatchOptions& options = DEFAULT_BATCH_OPTIONS);

OCRBatchResult perform_batch_ocr_from_buffers(
    std::span<const std::vector<uint8_t>> buffers,
    const OCRBatchOptions& options = DEFAULT_BATCH_OPTIONS);

}  // namespace glyphscan
