#include "common/png_chunks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace common {
namespace {

std::string chunk(const std::string& type, const std::string& data, std::uint32_t length) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<char>(length >> shift));
  return out + type + data + "CRC!";  // the check reads no CRC
}
std::string chunk(const std::string& type, const std::string& data) {
  return chunk(type, data, static_cast<std::uint32_t>(data.size()));
}

const std::string kSignature = "\x89PNG\r\n\x1a\n";
const std::string kHeader = chunk("IHDR", std::string(13, '\1'));
const std::string kImage = chunk("IDAT", "pixels");
const std::string kEnd = chunk("IEND", "");

bool fits(const std::string& bytes) {
  return pngChunksFit({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

TEST(PngChunks, ChunksMustFitTheBytesAndReachTheEnd) {
  struct Case {
    const char* name;
    std::string bytes;
    bool fits;
  };
  const std::vector<Case> cases = {
      {"well formed", kSignature + kHeader + kImage + kEnd, true},
      {"bytes after the end chunk", kSignature + kHeader + kImage + kEnd + "trailing", true},
      // A few hundred bytes whose text chunk claims 1.6 GB (found by fuzzing: libpng allocated
      // the whole claim before failing).
      {"chunk claims more than follows",
       kSignature + kHeader + kImage + chunk("tEXt", "date", 0x61223a25) + kEnd, false},
      {"chunk longer than the format allows",
       kSignature + kHeader + chunk("tEXt", "", 0x80000000) + kEnd, false},
      {"chunk one byte short", kSignature + kHeader + chunk("IDAT", "pixel", 6) + kEnd, false},
      {"no end chunk", kSignature + kHeader + kImage, false},
      {"cut inside a chunk frame", kSignature + kHeader + kImage + kEnd.substr(0, 8), false},
      {"signature alone", kSignature, false},
      {"not a PNG", "\xFF\xD8\xFF\xE0 a JPEG is not judged here", true},
      {"shorter than a signature", "\x89PNG", true},
      {"empty", "", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fits(c.bytes), c.fits) << c.name;
}

}  // namespace
}  // namespace common
