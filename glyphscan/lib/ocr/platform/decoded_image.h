#pragma once

// The content of a decoded image on this platform: a Leptonica image.

#include <leptonica/allheaders.h>

#include "lib/ocr/platform/leptonica_handles.h"

namespace glyphscan {

struct DecodedImage {
  PixPtr pix;
};

}  // namespace glyphscan
