#pragma once

// Recognition of one decoded image. perform_ocr blocks the calling thread for the whole run and
// may run on several threads at once.

#include "lib/ocr/image.h"
#include "lib/ocr/ocr_records.h"
#include "lib/ocr/text_recognizer.h"

namespace glyphscan {

// Recognises `image` with `options`. Failures are reported in the result's `error`, never
// thrown, apart from memory running out while the failure itself is recorded.
OCRResult perform_ocr(const DecodedImage* image, const OCROptions& options = DEFAULT_OPTIONS);

// The same run against a given recogniser.
OCRResult perform_ocr(TextRecognizer& recognizer, const DecodedImage* image,
                      const OCROptions& options = DEFAULT_OPTIONS);

}  // namespace glyphscan
