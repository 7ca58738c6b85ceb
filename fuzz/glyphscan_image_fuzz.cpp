// glyphscan's buffer loader on arbitrary bytes: every outcome is an image or a message, never a
// crash, a leak or a read outside the buffer.
#include <cstdint>
#include <cstdlib>

#include "lib/ocr/image_loading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  char* message = nullptr;
  DecodedImage* image = CreateCGImageFromBuffer(data, size, &message);
  if ((image == nullptr) == (message == nullptr))
    std::abort();  // exactly one of the two comes back
  CGImageRelease(image);
  std::free(message);
  return 0;
}
