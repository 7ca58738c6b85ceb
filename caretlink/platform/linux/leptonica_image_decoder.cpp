#include "caretlink/platform/linux/leptonica_image_decoder.h"

#include <leptonica/allheaders.h>

#include <memory>

#include "common/png_chunks.h"

namespace caretlink {

namespace {
struct PixDeleter {
  void operator()(PIX* pix) const { pixDestroy(&pix); }
};

// Images whose header already claims more than this many pixels are refused before any
// pixel memory is allocated: no caller accepts them, and decoding them is how a small file
// turns into gigabytes.
constexpr double kMaxDecodedArea = 16'777'216.0 * 4;
}  // namespace

std::optional<ImageSize> LeptonicaImageDecoder::decode(std::string_view bytes) {
  if (bytes.empty())
    return std::nullopt;
  // Leptonica reports every malformed image on standard error, and this program never writes
  // there; the failure itself is still seen through the return values.
  setMsgSeverity(L_SEVERITY_NONE);
  const auto* data = reinterpret_cast<const l_uint8*>(bytes.data());
  l_int32 width = 0, height = 0, bps = 0, spp = 0, iscmap = 0, format = 0;
  if (pixReadHeaderMem(data, bytes.size(), &format, &width, &height, &bps, &spp, &iscmap) != 0) {
    return std::nullopt;
  }
  const double area = static_cast<double>(width) * static_cast<double>(height);
  if (width <= 0 || height <= 0)
    return std::nullopt;
  if (area > kMaxDecodedArea)
    return ImageSize{double(width), double(height)};
  if (!common::pngChunksFit({data, bytes.size()}))
    return std::nullopt;
  std::unique_ptr<PIX, PixDeleter> pix(pixReadMem(data, bytes.size()));
  if (!pix)
    return std::nullopt;
  return ImageSize{double(pixGetWidth(pix.get())), double(pixGetHeight(pix.get()))};
}

}  // namespace caretlink
