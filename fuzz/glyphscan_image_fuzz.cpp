// glyphscan's buffer loader on arbitrary bytes: every outcome is an image or a message, never a
// crash, a leak or a read outside the buffer.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "lib/ocr/image_loading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const glyphscan::LoadedImage loaded = glyphscan::CreateCGImageFromBuffer({data, size});
  if ((loaded.image == nullptr) == loaded.error.empty())
    std::abort();  // exactly one of the two comes back
  return 0;
}
