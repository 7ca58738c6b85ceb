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
    translator_.emplace(*pack_);
  }

  std::string translate(std::string_view text) const { return translator_->translate(text); }

 private:
  TemporaryDirectory directory_;
  std::optional<Pack> pack_;
  std::optional<Translator> translator_;
};

TEST_F(TranslatorTest, TranslatesWordsAndPhrases) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      // "to" before a verb is the infinitive and goes; after a verb of going it goes too
      {"I want to go to school.", "我想上学。"},
      {"I want to go to the station.", "我想去车站。"},
      // articles are dropped; an adjective after "is" takes 很, not 是
      {"The book is good.", "书很好。"},
      // the longest phrase wins, also at the start of a sentence in capitals
      {"Good morning! Thank you.", "早上好！谢谢。"},
      {"He looked after the train station.", "他照顾了火车站。"},
      // plurals, -ed and -ing forms, irregular forms
      {"He likes books.", "他喜欢书。"},
      {"He stopped.", "他停止了。"},
      {"I was making books.", "我正在做书。"},
      // names inside a sentence stay as written unless the pack knows them as names
      {"I read Anna's book.", "我看 Anna的书。"},
      {"He likes New York and China.", "他喜欢纽约和中国。"},
      {"China is good.", "中国很好。"},
      {"I like china.", "我喜欢瓷器。"},
      {"I like Zorblax quantum flux.", "我喜欢 Zorblax quantum flux。"},
      // links, code and numbers stay as written, spaced from the Chinese around them
      {"Open https://example.com and read 3 files.", "打开 https://example.com 并读取 3个文件。"},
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

// The grammar Chinese needs and English does not show: word order, aspect, measure words,
// questions, negation. The words come from the engine's core lexicon.
TEST_F(TranslatorTest, ReordersIntoChineseGrammar) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      // time and place before the verb
      {"I bought a new car last month.", "我上个月买了一辆新车。"},
      {"She works at a hospital in the city.", "她在城市里的医院工作。"},
      {"Let's meet at the coffee shop at ten.", "我们十点在咖啡店见面吧。"},
      // "there is" is 有; comparatives take 比; the passive 被
      {"There are three books on the table.", "桌子上有三本书。"},
      {"My brother is taller than me.", "我哥哥比我高。"},
      {"He was bitten by a dog.", "他被狗咬了。"},
      {"The file could not be opened.", "文件无法打开。"},
      // questions: 吗, question words in place, A还是B
      {"Can you help me translate this sentence?", "你能帮我翻译这个句子吗？"},
      {"Do you like coffee or tea?", "你喜欢咖啡还是茶？"},
      {"Why are you late?", "你为什么晚？"},
      {"Who is that man?", "那个男人是谁？"},
      // negation: 不 for the present, 没 for the past, 别 in a command
      {"He didn't come to school yesterday.", "他昨天没来上学。"},
      {"I can't find my phone.", "我找不到我的手机。"},
      {"Don't forget to bring your umbrella.", "别忘了带你的伞。"},
      // aspect: 了, 过, 正在
      {"I have never been to school.", "我从来没有去过学校。"},
      {"The children are playing in the park.", "孩子们正在公园里玩。"},
      // measure words, kin without 的, set phrases, a clause of time moved first
      {"She bought a cup of coffee for her friend.", "她给她的朋友买了一杯咖啡。"},
      {"My mother cooks dinner every evening.", "我妈妈每天晚上做晚饭。"},
      {"Please turn off the lights when you leave.", "你离开时请关灯。"},
      {"Loading, please wait.", "正在加载，请稍候。"},
      // a sentence about computers takes the technical sense of a word, others the everyday one
      {"The function takes two arguments.", "函数接受两个参数。"},
      {"I borrowed a book from the library.", "我从图书馆借了一本书。"},
  };
  for (const auto& [english, chinese] : cases)
    EXPECT_EQ(translate(english), chinese) << english;
}

// The transfer rules look ahead and behind in every direction; sentences made of grammar
// words in random order reach their edges. None may fail or lose the text.
TEST_F(TranslatorTest, SurvivesWordSaladOfGrammarWords) {
  static constexpr std::string_view kWords[] = {"the",       "a",
                                                "is",        "are",
                                                "was",       "been",
                                                "have",      "do",
                                                "did",       "not",
                                                "don't",     "can't",
                                                "will",      "to",
                                                "of",        "in",
                                                "on",        "at",
                                                "by",        "for",
                                                "with",      "than",
                                                "and",       "or",
                                                "when",      "if",
                                                "what",      "where",
                                                "how",       "who",
                                                "there",     "it",
                                                "I",         "you",
                                                "my",        "this",
                                                "that",      "one",
                                                "two",       "more",
                                                "very",      "too",
                                                "almost",    "today",
                                                "last week", "in five minutes",
                                                "please",    "let's",
                                                "send",      "move",
                                                "book",      "books",
                                                "cup",       "glasses",
                                                "taller",    "best",
                                                "going",     "bitten",
                                                "selected",  "next to",
                                                "within",    "because",
                                                "3",         "Anna",
                                                ",",         "?",
                                                ".",         "!",
                                                "x_y",       "🙂"};
  std::uint32_t state = 12345;
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  for (int sentence = 0; sentence < 3000; ++sentence) {
    std::string text;
    const std::uint32_t length = 1 + next() % 12;
    for (std::uint32_t i = 0; i < length; ++i)
      text += std::string(kWords[next() % std::size(kWords)]) + " ";
    const std::string translation = translate(text);
    ASSERT_TRUE(isValidUtf8(translation)) << text;
    ASSERT_FALSE(translation.empty()) << text;
  }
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
  EXPECT_NE(translation.find("我想用 Anna的书上学"), std::string::npos);
  EXPECT_NE(translation.find("https://example.com/x?y=1"), std::string::npos);
  EXPECT_EQ(std::count(translation.begin(), translation.end(), '\n'),
            std::count(text.begin(), text.end(), '\n'));
}

}  // namespace
}  // namespace glossbridge::lexicon::testing
