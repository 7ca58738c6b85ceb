// The Linux image decoder on real images made at test time by ImageMagick.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "caretlink/platform/linux/leptonica_image_decoder.h"

namespace caretlink {
namespace {

namespace fs = std::filesystem;

std::string makeImage(const fs::path& dir, const std::string& name, const std::string& size) {
  const fs::path path = dir / name;
  const std::string command =
      "convert -size " + size + " xc:tomato '" + path.string() + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0)
    return {};
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// What Leptonica itself writes to standard error while the block runs (its lines start with
// "Error in"). The codec libraries beneath it (libjpeg, libtiff) still print their own
// warnings for truncated files; silencing those needs their own handlers.
template <typename Block>
std::string leptonicaErrorsOf(Block block) {
  std::fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  std::FILE* capture = std::tmpfile();
  ::dup2(::fileno(capture), STDERR_FILENO);
  block();
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  std::rewind(capture);
  std::string text;
  for (int c; (c = std::fgetc(capture)) != EOF;)
    text.push_back(static_cast<char>(c));
  std::fclose(capture);
  std::string leptonicaLines;
  for (std::size_t at = 0; (at = text.find("Error in", at)) != std::string::npos; ++at)
    leptonicaLines += text.substr(at, text.find('\n', at) - at) + "\n";
  return leptonicaLines;
}

TEST(LeptonicaImageDecoder, ReportsTheSizeOfRealImagesAndRefusesOtherBytes) {
  const fs::path dir =
      fs::temp_directory_path() / ("caretlink-images-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  LeptonicaImageDecoder decoder;
  for (const char* name : {"a.png", "a.jpg", "a.gif", "a.bmp", "a.tif"}) {
    const std::string bytes = makeImage(dir, name, "37x21");
    ASSERT_FALSE(bytes.empty()) << "ImageMagick could not write " << name;
    const auto size = decoder.decode(bytes);
    ASSERT_TRUE(size) << name;
    EXPECT_EQ(size->width, 37) << name;
    EXPECT_EQ(size->height, 21) << name;
    // A truncated image is not an image, and saying so writes nothing to standard error.
    EXPECT_EQ(leptonicaErrorsOf([&] { EXPECT_FALSE(decoder.decode(bytes.substr(0, 12))) << name; }),
              "");
  }
  EXPECT_FALSE(decoder.decode(""));
  EXPECT_EQ(
      leptonicaErrorsOf([&] { EXPECT_FALSE(decoder.decode("just some text, not an image")); }), "");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace caretlink
