#include "lib/ocr/image_loading.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lib/ocr/platform/decoded_image.h"

namespace glyphscan {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> encode(PIX* pix, int format) {
  l_uint8* data = nullptr;
  size_t size = 0;
  EXPECT_EQ(pixWriteMem(&data, &size, pix, format), 0);
  std::vector<uint8_t> bytes(data, data + size);
  std::free(data);
  return bytes;
}

std::vector<uint8_t> smallPng() {
  const PixPtr pix(pixCreate(8, 6, 8));
  pixSetAllArbitrary(pix.get(), 200);
  return encode(pix.get(), IFF_PNG);
}

void putBigEndian32(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
  }
}

// A valid PNG whose header declares an image of `width` x `height` (a decompression bomb when
// large): only the IHDR fields and their checksum are changed.
std::vector<uint8_t> pngDeclaring(uint32_t width, uint32_t height) {
  std::vector<uint8_t> bytes = smallPng();
  constexpr std::size_t kIhdrType = 12;
  putBigEndian32(bytes, kIhdrType + 4, width);
  putBigEndian32(bytes, kIhdrType + 8, height);
  const auto crc = crc32(0, bytes.data() + kIhdrType, 4 + 13);
  putBigEndian32(bytes, kIhdrType + 4 + 13, static_cast<uint32_t>(crc));
  return bytes;
}

// A GIF declaring a 65535 x 65535 screen and frame, with a few bytes of image data.
std::vector<uint8_t> gifBomb() {
  return {'G',  'I',  'F',  '8',  '9',  'a',  0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x2C, 0x00,
          0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
}

class ImageLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ =
        fs::temp_directory_path() /
        ("glyphscan-loading-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::create_directories(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }

  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const fs::path path = directory_ / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

  fs::path directory_;
};

TEST_F(ImageLoadingTest, PathChecksRunInOrderWithTheirMessages) {
  const auto png = smallPng();
  const std::vector<uint8_t> text{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a',
                                  'g', 'e', ' ', 'a', 't', ' ', 'a', 'l', 'l', '\n'};
  fs::create_directories(directory_ / "folder.png");
  struct Case {
    std::string path;
    std::string message;  // empty: loads
  };
  const std::vector<Case> cases{
      {write("upper.PNG", png), ""},
      {write("mixed.Jpeg", encode(PixPtr(pixCreate(4, 4, 32)).get(), IFF_JFIF_JPEG)), ""},
      {(directory_ / "missing.heic").string(), "File does not exist"},
      {(directory_ / "missing.png").string(), "File does not exist"},
      {write("picture.tif", png), "Invalid image file extension"},
      {write("picture.heic", png), "Invalid image file extension"},
      {write("no-extension", png), "Invalid image file extension"},
      {(directory_ / "folder.png").string(), "Failed to read image data"},
      {write("notes.png", text), "Failed to create image source"},
      {write("truncated.png", std::vector<uint8_t>(png.begin(), png.begin() + 40)),
       "Failed to create CGImage from source"},
      {write("bomb.png", pngDeclaring(100000, 100000)), "Failed to create CGImage from source"},
      {std::string("\xff\xfe.png"), "Failed to create NSString from path"},
      // The system would read up to the NUL byte, which names another file than the caller's.
      {write("cut.png", png) + std::string("\0.txt", 5), "File does not exist"},
  };
  for (const Case& c : cases) {
    const LoadedImage outcome = CreateCGImageFromPath(c.path);
    EXPECT_EQ(outcome.error, c.message) << c.path;
    EXPECT_EQ(outcome.image != nullptr, c.message.empty()) << c.path;
  }
}

TEST_F(ImageLoadingTest, BufferFailuresHaveTheirMessages) {
  const auto png = smallPng();
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string message;
  };
  const std::vector<Case> cases{
      {"png", png, ""},
      {"no bytes", {}, "Invalid parameters"},
      {"one byte", {0x89}, "Failed to create image source from buffer"},
      {"text", std::vector<uint8_t>(64, 'a'), "Failed to create image source from buffer"},
      {"truncated png", std::vector<uint8_t>(png.begin(), png.begin() + 40),
       "Failed to create CGImage from buffer source"},
      {"png bomb", pngDeclaring(60000, 60000), "Failed to create CGImage from buffer source"},
      {"gif bomb", gifBomb(), "Failed to create CGImage from buffer source"},
  };
  for (const Case& c : cases) {
    const LoadedImage outcome = CreateCGImageFromBuffer(c.bytes);
    EXPECT_EQ(outcome.error, c.message) << c.name;
    EXPECT_EQ(outcome.image != nullptr, c.message.empty()) << c.name;
  }
}

TEST_F(ImageLoadingTest, AnimatedGifYieldsItsFirstFrame) {
  const fs::path gif = directory_ / "animated.gif";
  const std::string command = "convert -size 20x10 xc:white xc:black " + gif.string();
  if (std::system(command.c_str()) != 0) {
    GTEST_SKIP() << "ImageMagick is not installed";
  }
  const LoadedImage outcome = CreateCGImageFromPath(gif.string());
  ASSERT_NE(outcome.image, nullptr) << outcome.error;
  l_int32 red = 0;
  l_int32 green = 0;
  l_int32 blue = 0;
  const PixPtr rgb(pixConvertTo32(outcome.image->pix.get()));
  EXPECT_EQ(pixGetWidth(rgb.get()), 20);
  ASSERT_EQ(pixGetRGBPixel(rgb.get(), 5, 5, &red, &green, &blue), 0);
  EXPECT_EQ(red + green + blue, 3 * 255) << "the first frame is white";
}

TEST(ImageExtensionTest, AllowListIgnoresCaseOnly) {
  for (const char* allowed : {"jpg", "JPEG", "Png", "tiff", "gif", "BMP", "webp"}) {
    EXPECT_TRUE(isValidImageExtension(allowed)) << allowed;
  }
  for (const char* refused : {"tif", "heic", "", "png ", ".png", "svg"}) {
    EXPECT_FALSE(isValidImageExtension(refused)) << refused;
  }
}

}  // namespace
}  // namespace glyphscan
