// The image decoder port: whether bytes are an image the platform can decode, and its size.
#pragma once

#include <optional>
#include <string_view>

namespace caretlink {

struct ImageSize {
  double width = 0;
  double height = 0;
};

class ImageDecoder {
 public:
  virtual ~ImageDecoder() = default;
  // The decoded image's size, or absent when the bytes are not a decodable image.
  virtual std::optional<ImageSize> decode(std::string_view bytes) = 0;
};

}  // namespace caretlink
