#include "glossbridge/lexicon/translator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "common/utf16.h"
#include "glossbridge/lexicon/tests/test_packs.h"
#include "glossbridge/lexicon/utf8.h"

namespace glossbridge::lexicon::testing {
namespace {

class TranslatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path path = directory_.path() / "everyday.lexpack";
    writeFile(path, everydayPackBytes());
    auto opened = Pack::open(path, Strategy::standard);
    ASSERT_TRUE(std::holds_alternative<Pack>(opened));
    pack_.emplace(std::move(std::get<Pack>(opened)));
  }

  std::string translate(std::string_view text) const { return Translator(*pack_).translate(text); }

 private:
  TemporaryDirectory directory_;
  std::optional<Pack> pack_;
};

TEST_F(TranslatorTest, TranslatesWordsAndPhrases) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      // "to" before a verb is the infinitive and goes; before a noun it is a preposition
      {"I want to go to school.", "我想要去到学校。"},
      // articles are dropped
      {"The book is good.", "书是好。"},
      // the longest phrase wins, also at the start of a sentence in capitals
      {"Good morning! Thank you.", "早上好！谢谢。"},
      {"He looked after the train station.", "他照顾火车站。"},
      // plurals, -ed and -ing forms, irregular forms
      {"He likes books.", "他喜欢书。"},
      {"He stopped.", "他停止。"},
      {"I was making books.", "我是制作书。"},
      // names inside a sentence stay as written unless the pack knows them as names
      {"I read Anna's book.", "我读 Anna的书。"},
      {"He likes New York and China.", "他喜欢纽约和中国。"},
      {"China is good.", "中国是好。"},
      {"I like china.", "我喜欢瓷器。"},
      {"I like Zorblax quantum flux.", "我喜欢 Zorblax quantum flux。"},
      // links, code and numbers stay as written, spaced from the Chinese around them
      {"Open https://example.com and read 3 files.", "打开 https://example.com 和读 3 文件。"},
      {"Open config.json.", "打开 config.json。"},
      {"Open `good book` file", "打开 `good book` 文件"},
      // English punctuation becomes full-width, with no spaces after it
      {"good, good; good: (good)! \"good\"?", "好，好；好：（好）！“好”？"},
      {"good... good - good -- good", "好……好——好——好"},
      // Chinese in the input joins the translation without spaces
      {"我 like 你", "我喜欢你"},
      // accents and case are folded for lookups
      {"A café. Café!", "咖啡馆。咖啡馆！"},
      // hyphenated words the pack lacks whole are made of their parts
      {"well-known", "好知名"},
      {"well-unknownish", "well-unknownish"},
      // line breaks inside the text are kept
      {"good morning\n\nthank you", "早上好\n\n谢谢"},
      {"good\r\nbook", "好\r\n书"},
  };
  for (const auto& [english, chinese] : cases)
    EXPECT_EQ(translate(english), chinese) << english;
}

TEST_F(TranslatorTest, KeepsWhiteSpaceAtBothEndsExactly) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"  good morning  ", "  早上好  "},
      {"\t\n good\n\n", "\t\n 好\n\n"},
      {"\u3000book\u00A0", "\u3000书\u00A0"},
      {"\u2028 Zorblax \u2029", "\u2028 Zorblax \u2029"},
      {"   ", "   "},
      {"", ""},
  };
  for (const auto& [english, chinese] : cases)
    EXPECT_EQ(translate(english), chinese) << english;
}

TEST_F(TranslatorTest, TextOfUnknownWordsOnlyIsKeptRatherThanLost) {
  for (const std::string_view text : {"Zorblax quux", "a", "the", "Xyzzy.", " qwerty ", "🙂"}) {
    const std::string translation = translate(text);
    EXPECT_FALSE(translation.empty()) << text;
    EXPECT_EQ(translation.find_first_not_of(" "), text.find_first_not_of(" ")) << text;
  }
}

TEST_F(TranslatorTest, MalformedInputGivesValidUtf8) {
  const std::string translation = translate("good \xFF book\xE2\x82");
  EXPECT_TRUE(isValidUtf8(translation));
  EXPECT_EQ(translation, "好 \xEF\xBF\xBD 书\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(TranslatorTest, TranslatesTheLongestRequestInOnePiece) {
  // A request may hold 6000 UTF-16 units: sentences, names, links, emoji and Chinese mixed.
  const std::string sentence =
      "I want to go to school with Anna's book 📚, see https://example.com/x?y=1 ... 我们\n";
  std::string text;
  while (common::utf16Length(text) + common::utf16Length(sentence) <= 6000)
    text += sentence;
  text += common::utf16Prefix("Good morning to you all, good morning",
                              6000 - common::utf16Length(text));
  ASSERT_EQ(common::utf16Length(text), 6000u);

  const std::string translation = translate(text);
  EXPECT_TRUE(isValidUtf8(translation));
  EXPECT_EQ(translation.find("school"), std::string::npos);
  EXPECT_NE(translation.find("我想要去到学校"), std::string::npos);
  EXPECT_NE(translation.find("https://example.com/x?y=1"), std::string::npos);
  EXPECT_EQ(std::count(translation.begin(), translation.end(), '\n'),
            std::count(text.begin(), text.end(), '\n'));
}

}  // namespace
}  // namespace glossbridge::lexicon::testing
