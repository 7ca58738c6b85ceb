#pragma once

// Ownership of Leptonica images.

#include <leptonica/allheaders.h>

#include <memory>

namespace glyphscan {

struct PixDeleter {
  void operator()(PIX* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<PIX, PixDeleter>;

// Leptonica reports problems on standard error; a module inside someone else's process keeps
// quiet and reports through its results instead. Applied once per process.
void silenceLeptonicaMessages();

}  // namespace glyphscan
