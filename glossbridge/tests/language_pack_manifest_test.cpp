#include "glossbridge/platform/linux/language_pack_manifest.h"

#include <gtest/gtest.h>

namespace glossbridge::testing {
namespace {

TEST(LanguagePackManifest, ReadsTheFieldsOfAPack) {
  const std::optional<LanguagePackManifest> manifest = parseManifest(
      "# a pack\nengine: plugin\r\npair: en-zh-Hans\ndata:  model.bin \nlibrary: libx.so\n"
      "version: 3\nsources: a; b\ndate: 2026-12-13\nunknown: kept out\n");
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->engine, "plugin");
  EXPECT_EQ(manifest->pair, "en-zh-Hans");
  EXPECT_EQ(manifest->data, "model.bin");
  EXPECT_EQ(manifest->library, "libx.so");
  EXPECT_EQ(manifest->version, "3");
  EXPECT_EQ(manifest->sources, "a; b");
  EXPECT_EQ(manifest->date, "2026-12-13");
}

TEST(LanguagePackManifest, RefusesIncompleteManifestsAndFilesOutsideItsFolder) {
  for (const char* text : {
           "pair: en-zh-Hans\ndata: x.lexpack\n",           // no engine
           "engine: lexicon-transfer\ndata: x.lexpack\n",   // no pair
           "engine: lexicon-transfer\npair: en-zh-Hans\n",  // no data
           "engine: lexicon-transfer\npair: en-zh-Hans\ndata: ../x.lexpack\n",
           "engine: lexicon-transfer\npair: en-zh-Hans\ndata: ..\n",
           "engine: plugin\npair: en-zh-Hans\ndata: m\nlibrary: /tmp/libx.so\n",
           "",
       })
    EXPECT_FALSE(parseManifest(text)) << text;
}

}  // namespace
}  // namespace glossbridge::testing
