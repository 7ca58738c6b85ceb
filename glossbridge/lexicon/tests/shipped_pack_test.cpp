// The language pack the build compiles from the dictionary data, as the program uses it.
#include <gtest/gtest.h>

#include <filesystem>

#include "glossbridge/lexicon/pack_format.h"
#include "glossbridge/lexicon/pack_location.h"
#include "glossbridge/lexicon/translator.h"

namespace glossbridge::lexicon {
namespace {

const std::filesystem::path kShippedPack = GLOSSBRIDGE_SHIPPED_PACK;

TEST(PackLocation, LooksBesideTheProgramForAnInstalledAndABuildTreeLayout) {
  const std::vector<std::filesystem::path> candidates = packCandidates("/opt/app/bin/glossbridge");
  ASSERT_EQ(candidates.size(), 2u);
  EXPECT_EQ(candidates[0].lexically_normal(), "/opt/app/share/glossbridge/en-zh-Hans.lexpack");
  EXPECT_EQ(candidates[1].lexically_normal(), "/opt/app/bin/share/glossbridge/en-zh-Hans.lexpack");
  const std::optional<std::filesystem::path> self = runningExecutable();
  ASSERT_TRUE(self);
  EXPECT_TRUE(std::filesystem::exists(*self));
}

class ShippedPack : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kShippedPack))
      GTEST_SKIP() << "the language pack was not built (dictionary data not installed)";
    auto opened = Pack::open(kShippedPack, Strategy::lowLatency);
    ASSERT_TRUE(std::holds_alternative<Pack>(opened)) << kShippedPack;
    pack_.emplace(std::move(std::get<Pack>(opened)));
  }
  std::optional<Pack> pack_;
};

TEST_F(ShippedPack, TravelsWithItsLicence) {
  const std::filesystem::path licence = kShippedPack.parent_path() / kPackLicenceFileName;
  ASSERT_TRUE(std::filesystem::exists(licence));
  EXPECT_GT(std::filesystem::file_size(licence), 1000u);
  EXPECT_LT(std::filesystem::file_size(kShippedPack), 15u * 1024 * 1024);
}

TEST_F(ShippedPack, TranslatesEverydayPhrases) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"thank you", "谢谢"},
      {"Good morning", "早上好"},
      {"Happy birthday!", "生日快乐！"},
      {"train station", "火车站"},
      {"Please check your email.", "请检查你的邮件。"},
      {"We need more time.", "我们需要更多时间。"},
      {"Click the button to save the document.", "点击按钮保存文档。"},
      {"I want to learn Chinese.", "我想学中文。"},
      {"We should protect the environment.", "我们应该保护环境。"},
      {"Coffee or tea?", "咖啡还是茶？"},
      {"Beijing, Shanghai and London", "北京，上海和伦敦"},
      {"The United States and China.", "美国和中国。"},
      {"Download the latest update from https://example.com/app.",
       "从 https://example.com/app下载最新更新。"},
      {"My phone battery is almost empty.", "我的手机电池快空了。"},
      {"We need to buy milk and bread.", "我们需要买牛奶和面包。"},
      {"  Open the file.\n", "  打开文件。\n"},
  };
  const Translator translator(*pack_);
  for (const auto& [english, chinese] : cases)
    EXPECT_EQ(translator.translate(english), chinese) << english;
}

}  // namespace
}  // namespace glossbridge::lexicon
