#include "glossbridge/lexicon/lemmatizer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace glossbridge::lexicon {
namespace {

bool offers(std::string_view word, const std::string& lemma) {
  const std::vector<std::string> candidates = lemmaCandidates(word);
  return std::find(candidates.begin(), candidates.end(), lemma) != candidates.end();
}

TEST(Lemmatizer, OffersTheBaseFormOfInflectedWords) {
  const std::pair<std::string_view, std::string> cases[] = {
      {"books", "book"},     {"cities", "city"}, {"boxes", "box"},    {"knives", "knife"},
      {"stopped", "stop"},   {"liked", "like"},  {"needed", "need"},  {"carried", "carry"},
      {"making", "make"},    {"running", "run"}, {"reading", "read"}, {"went", "go"},
      {"children", "child"}, {"was", "be"},      {"is", "be"},        {"took", "take"},
  };
  for (const auto& [word, lemma] : cases)
    EXPECT_TRUE(offers(word, lemma)) << word << " -> " << lemma;
}

TEST(Lemmatizer, LeavesBaseFormsAndShortWordsAlone) {
  for (const std::string_view word : {"book", "class", "bus", "is", "s", "ed", "ing"})
    for (const std::string& lemma : lemmaCandidates(word))
      EXPECT_NE(lemma, "") << word;
  EXPECT_FALSE(offers("class", "clas"));
  EXPECT_FALSE(offers("bus", "bu"));
  EXPECT_TRUE(lemmaCandidates("book").empty());
}

TEST(Lemmatizer, StripsPossessives) {
  EXPECT_EQ(withoutPossessive("john's"), "john");
  EXPECT_EQ(withoutPossessive("parents'"), "parents");
  EXPECT_EQ(withoutPossessive("books"), std::nullopt);
  EXPECT_EQ(withoutPossessive("'s"), std::nullopt);
}

}  // namespace
}  // namespace glossbridge::lexicon
