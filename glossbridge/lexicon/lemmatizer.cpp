#include "glossbridge/lexicon/lemmatizer.h"

#include <algorithm>
#include <array>
#include <utility>

namespace glossbridge::lexicon {

namespace {

using Irregular = std::pair<std::string_view, std::string_view>;

// Sorted by the inflected form for binary search.
constexpr std::array<Irregular, 103> kIrregularForms = {{
    {"am", "be"},          {"are", "be"},
    {"ate", "eat"},        {"became", "become"},
    {"been", "be"},        {"began", "begin"},
    {"begun", "begin"},    {"bit", "bite"},
    {"bitten", "bite"},    {"bought", "buy"},
    {"broke", "break"},    {"broken", "break"},
    {"brought", "bring"},  {"built", "build"},
    {"came", "come"},      {"caught", "catch"},
    {"children", "child"}, {"chose", "choose"},
    {"chosen", "choose"},  {"did", "do"},
    {"does", "do"},        {"done", "do"},
    {"drank", "drink"},    {"drew", "draw"},
    {"driven", "drive"},   {"drove", "drive"},
    {"eaten", "eat"},      {"fed", "feed"},
    {"feet", "foot"},      {"fell", "fall"},
    {"felt", "feel"},      {"flew", "fly"},
    {"forgot", "forget"},  {"forgotten", "forget"},
    {"fought", "fight"},   {"found", "find"},
    {"gave", "give"},      {"given", "give"},
    {"gone", "go"},        {"got", "get"},
    {"gotten", "get"},     {"grew", "grow"},
    {"had", "have"},       {"has", "have"},
    {"heard", "hear"},     {"held", "hold"},
    {"hid", "hide"},       {"hidden", "hide"},
    {"is", "be"},          {"kept", "keep"},
    {"knew", "know"},      {"known", "know"},
    {"led", "lead"},       {"left", "leave"},
    {"lent", "lend"},      {"lost", "lose"},
    {"made", "make"},      {"meant", "mean"},
    {"men", "man"},        {"met", "meet"},
    {"mice", "mouse"},     {"paid", "pay"},
    {"people", "person"},  {"ran", "run"},
    {"rang", "ring"},      {"rode", "ride"},
    {"said", "say"},       {"sang", "sing"},
    {"sat", "sit"},        {"saw", "see"},
    {"seen", "see"},       {"sent", "send"},
    {"shot", "shoot"},     {"shown", "show"},
    {"slept", "sleep"},    {"sold", "sell"},
    {"spent", "spend"},    {"spoke", "speak"},
    {"spoken", "speak"},   {"stole", "steal"},
    {"stolen", "steal"},   {"stood", "stand"},
    {"swam", "swim"},      {"taken", "take"},
    {"taught", "teach"},   {"teeth", "tooth"},
    {"thought", "think"},  {"threw", "throw"},
    {"thrown", "throw"},   {"told", "tell"},
    {"took", "take"},      {"understood", "understand"},
    {"was", "be"},         {"went", "go"},
    {"were", "be"},        {"woke", "wake"},
    {"woken", "wake"},     {"women", "woman"},
    {"won", "win"},        {"wore", "wear"},
    {"worn", "wear"},      {"written", "write"},
    {"wrote", "write"},
}};

bool endsWith(std::string_view word, std::string_view suffix) {
  return word.size() > suffix.size() && word.substr(word.size() - suffix.size()) == suffix;
}

bool isVowel(char c) {
  return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

// "stopp" -> "stop" for "stopped" and "stopping".
void addUndoubled(std::vector<std::string>& out, std::string_view stem) {
  if (stem.size() >= 3 && stem.back() == stem[stem.size() - 2] && !isVowel(stem.back()))
    out.emplace_back(stem.substr(0, stem.size() - 1));
}

void addVerbStem(std::vector<std::string>& out, std::string_view stem) {
  if (stem.size() < 2)
    return;
  addUndoubled(out, stem);
  out.emplace_back(stem);
  out.emplace_back(std::string(stem) + 'e');
}

}  // namespace

std::vector<std::string> lemmaCandidates(std::string_view word) {
  static_assert(std::is_sorted(kIrregularForms.begin(), kIrregularForms.end()));
  std::vector<std::string> out;
  const auto irregular = std::lower_bound(
      kIrregularForms.begin(), kIrregularForms.end(), word,
      [](const Irregular& form, std::string_view key) { return form.first < key; });
  if (irregular != kIrregularForms.end() && irregular->first == word)
    out.emplace_back(irregular->second);

  if (endsWith(word, "ies")) {
    out.push_back(std::string(word.substr(0, word.size() - 3)) + 'y');
  } else if (endsWith(word, "ves")) {
    out.push_back(std::string(word.substr(0, word.size() - 3)) + 'f');
    out.push_back(std::string(word.substr(0, word.size() - 3)) + "fe");
  }
  if (endsWith(word, "es"))
    out.emplace_back(word.substr(0, word.size() - 2));
  if (endsWith(word, "s") && !endsWith(word, "ss") && !endsWith(word, "us"))
    out.emplace_back(word.substr(0, word.size() - 1));

  if (endsWith(word, "ied"))
    out.push_back(std::string(word.substr(0, word.size() - 3)) + 'y');
  else if (endsWith(word, "ed"))
    addVerbStem(out, word.substr(0, word.size() - 2));
  if (endsWith(word, "ing"))
    addVerbStem(out, word.substr(0, word.size() - 3));

  std::erase(out, std::string(word));
  return out;
}

std::optional<std::string_view> withoutPossessive(std::string_view word) {
  if (endsWith(word, "'s"))
    return word.substr(0, word.size() - 2);
  if (endsWith(word, "s'"))
    return word.substr(0, word.size() - 1);
  return std::nullopt;
}

}  // namespace glossbridge::lexicon
