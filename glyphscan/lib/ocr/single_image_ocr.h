#pragma once

// Recognition of one decoded image. perform_ocr blocks the calling thread for the whole run and
// may run on several threads at once.

#include "lib/ocr/image.h"
#include "lib/ocr/ocr_records.h"
#include "lib/ocr/text_recognizer.h"

// Recognises `image` with `options` (DEFAULT_OPTIONS when null). Returns null only when the
// record itself cannot be allocated; every other failure is in the record's `error`.
OCRResult* perform_ocr(const DecodedImage* image, const OCROptions* options);

// The same run against a given recogniser.
OCRResult* perform_ocr_with(TextRecognizer& recognizer, const DecodedImage* image,
                            const OCROptions* options);

// Releases a record from perform_ocr and everything it points to; null is ignored.
void free_ocr_result(OCRResult* result);

struct OCRResultDeleter {
  void operator()(OCRResult* result) const { free_ocr_result(result); }
};
