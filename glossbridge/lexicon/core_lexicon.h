// The hand-curated core of the translator: the most frequent English words and interface
// phrases with their part of speech, everyday Chinese rendering, measure word and the few
// grammatical facts the transfer needs. It decides word choice wherever it has the word; the
// language pack covers the rest of the vocabulary.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace glossbridge::lexicon {

// Parts of speech, as the transfer rules need them.
enum class Tag : unsigned char {
  noun,
  verb,
  adjective,
  adverb,
  preposition,
  conjunction,
  pronoun,     // I, you, it: subject or object
  possessive,  // my, your, its
  determiner,  // this, that, each, some
  numeral,     // one, three, 25
  time,        // today, last week, tonight: placed before the verb
  question,    // what, where, why
  auxiliary,   // be, do, have, can, will and the other modals
  fixed,       // greetings and set phrases, rendered as they stand
  name,        // kept Latin text: names, numbers, links, code
  punctuation,
};

// Grammatical facts of an entry, letters in the lexicon's last column.
struct EntryTraits {
  bool person = false;      // p: plural takes 们 (朋友们)
  bool kin = false;         // k: no 的 after a possessive (我妈妈)
  bool stative = false;     // s: a state, not an action: no 了 in the past (知道, 喜欢)
  bool place = false;       // l: a place noun that takes 里 after 在 (在房间里)
  bool surface = false;     // o: a noun whose place is on it: 上 after 在 (在桌子上)
  bool inside = false;      // i: an abstract container: 中 after 在 (在设置中)
  bool impersonal = false;  // w: weather and time: "it is cold" has no subject in Chinese
  bool technical = false;   // T: a word of computing; its senses win in a sentence about computers
  bool container = false;   // c: a noun of quantity that is itself a measure word (一杯咖啡)
  bool motion = false;      // g: a verb of going whose "to" goes (去学校)
  bool ditransitive = false;  // b: give/send/tell: person first, then the thing
};

struct LexiconEntry {
  std::string_view english;  // lower case, words separated by one space
  Tag tag;
  std::string_view chinese;
  std::string_view measure;  // the measure word of a noun, empty for 个 or none
  EntryTraits traits;
};

// The text of data/core_lexicon.tsv, compiled into the engine.
std::string_view builtInLexiconText();

class CoreLexicon {
 public:
  // Parses the lexicon text (see data/core_lexicon.tsv); lines that do not parse are skipped
  // so that a mistake in the data costs one word, never the translation.
  explicit CoreLexicon(std::string_view text);

  // Every entry for the exact phrase, in the order of the lexicon (the usual sense first).
  std::vector<const LexiconEntry*> find(std::string_view english) const;
  bool hasPhraseStartingWith(std::string_view prefix) const;

 private:
  std::vector<LexiconEntry> entries_;  // sorted by English, stable within one phrase
};

}  // namespace glossbridge::lexicon
