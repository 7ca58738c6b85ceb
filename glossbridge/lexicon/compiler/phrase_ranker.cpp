#include "glossbridge/lexicon/compiler/phrase_ranker.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "glossbridge/lexicon/compiler/gloss_cleaner.h"

namespace glossbridge::lexicon {

namespace {

constexpr double kSensePenalty = 0.8;
constexpr double kPositionPenalty = 0.4;
constexpr double kQualifiedPenalty = 0.6;
constexpr double kMarkedPenalty = 4.0;
// Very frequent single characters have many senses; past this their frequency says little.
constexpr double kMaxFrequencyScore = 4.5;
constexpr double kNotAllHanziPenalty = 1.5;
constexpr double kAbbreviationPenalty = 2.0;
// Modern Chinese prefers two-character words; a lone character is often a bound or literary
// form of one (报 for 报告).
constexpr double kSingleCharacterPenalty = 0.5;
constexpr double kCoreBonus = 1000.0;

struct Candidate {
  std::string rendering;
  double score = 0;
  bool isVerb = false;
};

// An entry that says it abbreviates another word ("France" for 法, "abbr. for 法國") should
// not beat that word.
bool isAbbreviation(const DictionaryEntry& entry) {
  return std::any_of(entry.senses.begin(), entry.senses.end(), [](const std::string& sense) {
    return sense.starts_with("abbr. for") || sense.starts_with("abbr. of") ||
           sense.starts_with("abbr. to");
  });
}

bool isSingleCharacter(const std::string& word) {
  return !word.empty() && (static_cast<unsigned char>(word.front()) >> 4) >= 0xE &&
         word.size() <= 4;
}

bool isProperNoun(const std::string& pinyin) {
  return !pinyin.empty() && std::isupper(static_cast<unsigned char>(pinyin.front()));
}

// Chinese words are written in multi-byte UTF-8 only; a rendering with ASCII in it ("3D打印")
// rarely suits running text.
bool allMultiByte(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= 0x80; });
}

double frequencyScore(const std::unordered_map<std::string, std::uint64_t>& frequencies,
                      const std::string& word) {
  const auto found = frequencies.find(word);
  return std::min(kMaxFrequencyScore,
                  std::log10(1.0 + (found == frequencies.end() ? 0.0 : double(found->second))));
}

void offer(std::unordered_map<std::string, std::vector<Candidate>>& candidates,
           const std::string& phrase, Candidate candidate) {
  std::vector<Candidate>& list = candidates[phrase];
  for (Candidate& existing : list) {
    if (existing.rendering == candidate.rendering) {
      if (candidate.score > existing.score)
        existing = std::move(candidate);
      return;
    }
  }
  list.push_back(std::move(candidate));
}

// A capitalised phrase is looked up first at the start of a sentence, so "He" (a river)
// would win over "he". Such a name is kept only where it ranks above the ordinary word
// ("China" over "china"). Lists must be sorted best first.
void dropNamesThatShadowWords(std::unordered_map<std::string, std::vector<Candidate>>& candidates) {
  std::vector<std::string> shadowing;
  for (const auto& [phrase, list] : candidates) {
    std::string lower = phrase;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == phrase)
      continue;
    const auto word = candidates.find(lower);
    if (word != candidates.end() && word->second.front().score >= list.front().score)
      shadowing.push_back(phrase);
  }
  for (const std::string& phrase : shadowing)
    candidates.erase(phrase);
}

std::vector<std::string_view> splitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  while (true) {
    const std::size_t end = std::min(line.find('\t'), line.size());
    fields.push_back(line.substr(0, end));
    if (end == line.size())
      return fields;
    line.remove_prefix(end + 1);
  }
}

}  // namespace

std::vector<CorePhrase> parseCorePhrases(std::string_view text) {
  std::vector<CorePhrase> phrases;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    if (line.empty() || line.front() == '#')
      continue;
    const std::vector<std::string_view> fields = splitTabs(line);
    if (fields.size() < 2 || fields.size() > 3 || fields[0].empty() || fields[1].empty() ||
        (fields.size() == 3 && fields[2] != "verb"))
      throw std::runtime_error("core phrase list, line " + std::to_string(lineNumber) +
                               ": expected english<TAB>chinese[<TAB>verb]");
    phrases.push_back({std::string(fields[0]), std::string(fields[1]), fields.size() == 3});
  }
  return phrases;
}

PhraseTable buildPhraseTable(const std::vector<DictionaryEntry>& entries,
                             const std::unordered_map<std::string, std::uint64_t>& frequencies,
                             const std::vector<CorePhrase>& corePhrases) {
  std::unordered_map<std::string, std::vector<Candidate>> candidates;
  for (const DictionaryEntry& entry : entries) {
    const bool properNoun = isProperNoun(entry.pinyin);
    const double wordScore = frequencyScore(frequencies, entry.simplified) -
                             (allMultiByte(entry.simplified) ? 0.0 : kNotAllHanziPenalty) -
                             (isAbbreviation(entry) ? kAbbreviationPenalty : 0.0) -
                             (isSingleCharacter(entry.simplified) ? kSingleCharacterPenalty : 0.0);
    for (std::size_t sense = 0; sense < entry.senses.size(); ++sense) {
      for (const CleanGloss& gloss : cleanSense(entry.senses[sense], properNoun)) {
        const double score = wordScore - kSensePenalty * double(std::min<std::size_t>(sense, 6)) -
                             kPositionPenalty * double(std::min<std::size_t>(gloss.position, 4)) -
                             (gloss.qualified ? kQualifiedPenalty : 0.0) -
                             (gloss.marked ? kMarkedPenalty : 0.0);
        offer(candidates, gloss.phrase, {entry.simplified, score, gloss.isVerb});
      }
    }
  }
  for (const CorePhrase& core : corePhrases)
    offer(candidates, core.phrase, {core.rendering, kCoreBonus, core.isVerb});

  for (auto& [phrase, list] : candidates)
    std::stable_sort(list.begin(), list.end(), [](const Candidate& a, const Candidate& b) {
      return a.score > b.score || (a.score == b.score && a.rendering < b.rendering);
    });
  dropNamesThatShadowWords(candidates);

  PhraseTable table;
  for (auto& [phrase, list] : candidates) {
    RankedPhrase ranked;
    ranked.isVerb = list.front().isVerb;
    for (Candidate& candidate : list)
      ranked.renderings.push_back(std::move(candidate.rendering));
    table.emplace(phrase, std::move(ranked));
  }
  return table;
}

}  // namespace glossbridge::lexicon
