#include <gtest/gtest.h>

#include <stdexcept>

#include "glossbridge/lexicon/compiler/dictionary_sources.h"
#include "glossbridge/lexicon/compiler/gloss_cleaner.h"
#include "glossbridge/lexicon/compiler/pack_writer.h"
#include "glossbridge/lexicon/compiler/phrase_ranker.h"
#include "glossbridge/lexicon/pack.h"
#include "glossbridge/lexicon/tests/test_packs.h"

namespace glossbridge::lexicon::testing {
namespace {

std::string phrasesOf(std::string_view sense, bool properNoun = false) {
  std::string out;
  for (const CleanGloss& gloss : cleanSense(sense, properNoun)) {
    out += (out.empty() ? "" : "|") + gloss.phrase;
    if (gloss.isVerb)
      out += "(v)";
  }
  return out;
}

TEST(GlossCleaner, KeepsTranslationsAndDropsTheRest) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"to see; to look at", "see(v)|look at(v)"},
      {"cat (CL:隻|只[zhi1])", "cat"},
      {"(of eyes) bright", "bright"},
      {"Good morning!", "good morning"},
      {"a taxi; a cab", "taxi|cab"},
      {"to take care of sb", "take care of(v)"},
      {"to give sb sth", "give(v)"},
      {"to tell sb's story", ""},
      {"variant of 是[shi4]", ""},
      {"old variant of 法[fa3]", ""},
      {"surname Zhang", ""},
      {"see 基友[ji1 you3]", ""},
      {"used in 貓腰|猫腰[mao2 yao1]", ""},
      {"abbr. for 法國|法国[Fa3 guo2]", ""},
      {"CL:個|个[ge4]", ""},
      {"computers, communications, and consumer electronics", ""},
      {"a very long phrase with far too many words in it", ""},
      {"+/- 5%", ""},
  };
  for (const auto& [sense, expected] : cases)
    EXPECT_EQ(phrasesOf(sense), expected) << sense;
}

TEST(GlossCleaner, ProperNounsKeepTheirCapitalsAndLoseTheirDescription) {
  EXPECT_EQ(phrasesOf("China", true), "China");
  EXPECT_EQ(phrasesOf("Beijing municipality, capital of the People's Republic", true), "Beijing");
  EXPECT_EQ(phrasesOf("London, capital of United Kingdom", true), "London");
  EXPECT_EQ(phrasesOf("Beijing opera", true), "Beijing opera");
  EXPECT_EQ(phrasesOf("Good morning!", false), "good morning");
}

TEST(GlossCleaner, MarksSensesOutsideEverydayUse) {
  EXPECT_TRUE(cleanSense("(literary) beautiful", false).front().marked);
  EXPECT_TRUE(cleanSense("(Tw) taxi", false).front().marked);
  EXPECT_FALSE(cleanSense("(of eyes) bright", false).front().marked);
  EXPECT_TRUE(cleanSense("(of eyes) bright", false).front().qualified);
}

TEST(DictionarySources, ReadsTheDictionaryModule) {
  const std::string module =
      R"(export default {"all":[["謝謝","谢谢","xie4 xie5",["to thank","thanks"],[],[]],)"
      R"(["中國","中国","Zhong1 guo2","China",[],[]],["x"],)"
      R"(["書","书","shu1",[],[],[]]],"variantLookup":[],"classifierLookup":[]})";
  const std::vector<DictionaryEntry> entries = parseCedictModule(module);
  ASSERT_EQ(entries.size(), 2u);  // malformed and sense-less rows are skipped
  EXPECT_EQ(entries[0].simplified, "谢谢");
  EXPECT_EQ(entries[0].senses, (std::vector<std::string>{"to thank", "thanks"}));
  EXPECT_EQ(entries[1].pinyin, "Zhong1 guo2");
  EXPECT_EQ(entries[1].senses, (std::vector<std::string>{"China"}));
  EXPECT_THROW(parseCedictModule("export default []"), std::runtime_error);
  EXPECT_THROW(parseCedictModule("not a module"), std::runtime_error);
}

TEST(DictionarySources, ReadsWordFrequencies) {
  const auto frequencies =
      parseWordFrequencies("电脑 3000 n\n计算机 900 n\nbroken\n空 x\n电脑 10 n");
  EXPECT_EQ(frequencies.size(), 2u);
  EXPECT_EQ(frequencies.at("电脑"), 3000u);  // the larger of repeated lines
  EXPECT_EQ(frequencies.at("计算机"), 900u);
}

TEST(PhraseRanker, RanksBySenseOrderAndFrequency) {
  const std::vector<DictionaryEntry> entries = {
      {"计算机", "ji4 suan4 ji1", {"computer"}},
      {"电脑", "dian4 nao3", {"computer"}},
      {"看", "kan4", {"to see; to look at", "to read"}},
      {"读", "du2", {"to read"}},
      {"罕", "han3", {"(literary) rare; seldom", "to read"}},
      {"法", "Fa3", {"France", "abbr. for 法國|法国[Fa3 guo2]"}},
      {"法国", "Fa3 guo2", {"France"}},
      {"菏", "He2", {"He"}},
  };
  const std::unordered_map<std::string, std::uint64_t> frequencies = {
      {"电脑", 3000}, {"计算机", 900}, {"看", 5000},  {"读", 4000},
      {"罕", 10},     {"法", 90000},   {"法国", 5000}};
  const PhraseTable table =
      buildPhraseTable(entries, frequencies, {{"he", "他", false}, {"look", "看", true}});

  EXPECT_EQ(table.at("computer").renderings, (std::vector<std::string>{"电脑", "计算机"}));
  // a first sense beats the second sense of a somewhat more frequent word
  EXPECT_EQ(table.at("read").renderings.front(), "读");
  EXPECT_EQ(table.at("rare").renderings.front(), "罕");
  EXPECT_TRUE(table.at("see").isVerb);
  // an abbreviation does not beat the word it abbreviates
  EXPECT_EQ(table.at("France").renderings.front(), "法国");
  // hand-made renderings come first; a name that would shadow one is dropped
  EXPECT_EQ(table.at("look").renderings.front(), "看");
  EXPECT_EQ(table.at("he").renderings.front(), "他");
  EXPECT_FALSE(table.contains("He"));
}

TEST(PhraseRanker, ReadsTheCorePhraseList) {
  const std::vector<CorePhrase> phrases =
      parseCorePhrases("# comment\nthank you\t谢谢\n\nlook\t看\tverb\r\n");
  ASSERT_EQ(phrases.size(), 2u);
  EXPECT_EQ(phrases[0].phrase, "thank you");
  EXPECT_EQ(phrases[0].rendering, "谢谢");
  EXPECT_FALSE(phrases[0].isVerb);
  EXPECT_TRUE(phrases[1].isVerb);
  for (const std::string_view bad : {"no tab here\n", "look\t看\tnoun\n", "look\t\n"})
    EXPECT_THROW(parseCorePhrases(bad), std::runtime_error) << bad;
}

TEST(PackWriter, WrittenPackOpensWithTheSameContent) {
  const TemporaryDirectory directory;
  const std::filesystem::path path = directory.path() / "pack";
  writeFile(path, serializePack(phraseTable({{"apple", "苹果"},
                                             {"apple", "苹果公司"},
                                             {"look after", "照顾 [v]"},
                                             {"Apple", "苹果公司"}}),
                                1));
  auto opened = Pack::open(path, Strategy::standard);
  ASSERT_TRUE(std::holds_alternative<Pack>(opened));
  const Pack& pack = std::get<Pack>(opened);
  EXPECT_EQ(pack.entryCount(), 3u);
  EXPECT_EQ(pack.maxPhraseWords(), 2u);
  EXPECT_EQ(pack.find("apple")->bestRendering, "苹果");
  EXPECT_EQ(pack.find("Apple")->bestRendering, "苹果公司");
  EXPECT_TRUE(pack.find("look after")->isVerb);
}

}  // namespace
}  // namespace glossbridge::lexicon::testing
