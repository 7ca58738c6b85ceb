#include "glossbridge/lexicon/compiler/gloss_cleaner.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace glossbridge::lexicon {

namespace {

constexpr std::size_t kMaxPhraseWords = 5;
constexpr std::size_t kMaxPhraseBytes = 40;

// Senses that point elsewhere instead of translating.
constexpr std::array<std::string_view, 20> kReferencePrefixes = {"variant of",
                                                                 "old variant of",
                                                                 "archaic variant of",
                                                                 "unofficial variant of",
                                                                 "japanese variant of",
                                                                 "erhua variant of",
                                                                 "also written",
                                                                 "also pr.",
                                                                 "pr. ",
                                                                 "see ",
                                                                 "used in ",
                                                                 "used for ",
                                                                 "abbr. for",
                                                                 "abbr. of",
                                                                 "abbr. to",
                                                                 "cl:",
                                                                 "classifier for",
                                                                 "surname ",
                                                                 "old name for",
                                                                 "component in"};

// Notes that mark a sense as outside everyday written Mandarin.
constexpr std::array<std::string_view, 17> kRegisterNotes = {
    "(abbr.",     "(literary",   "(archaic",   "(old",   "(dialect", "(tw)",
    "(cantonese", "(bound form", "(classical", "(slang", "(onom.",   "(obsolete",
    "(vulgar",    "(euphemism",  "(honorific", "(hk)",   "(taiwan"};

// Placeholders of dictionary glosses ("to look after sb") that no English text contains.
constexpr std::array<std::string_view, 6> kPlaceholders = {"sb",    "sth",   "sb's",
                                                           "sth's", "one's", "oneself"};

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

// The sense without its (parenthetical) and [bracketed] notes, nested ones included.
std::string withoutNotes(std::string_view sense, bool& removedAny) {
  std::string out;
  int depth = 0;
  for (const char c : sense) {
    if (c == '(' || c == '[') {
      ++depth;
      removedAny = true;
    } else if ((c == ')' || c == ']') && depth > 0) {
      --depth;
    } else if (depth == 0) {
      out += c;
    }
  }
  return out;
}

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  while (true) {
    text = trim(text);
    if (text.empty())
      return out;
    const std::size_t end = std::min(text.find(' '), text.size());
    out.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
}

bool isPlaceKind(std::string_view word) {
  static constexpr std::array<std::string_view, 14> kPlaceKinds = {
      "municipality", "city",   "province", "county",    "district", "prefecture", "region",
      "river",        "island", "mountain", "mountains", "state",    "capital",    "town"};
  return std::find(kPlaceKinds.begin(), kPlaceKinds.end(), word) != kPlaceKinds.end();
}

bool isPlaceholder(std::string_view word) {
  return std::find(kPlaceholders.begin(), kPlaceholders.end(), word) != kPlaceholders.end();
}

bool isPhraseCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) || c == ' ' || c == '-' || c == '\'';
}

// One ";"-separated piece of a sense, in key form, or empty when it is no usable phrase.
std::string phraseOf(std::string_view piece, bool properNoun, bool& isVerb) {
  std::string text = properNoun ? std::string(trim(piece)) : lowerAscii(trim(piece));
  while (!text.empty() &&
         (text.back() == '.' || text.back() == '!' || text.back() == '?' || text.back() == ' '))
    text.pop_back();
  std::vector<std::string_view> parts = words(text);
  isVerb = !parts.empty() && parts.front() == "to" && parts.size() > 1;
  if (isVerb)
    parts.erase(parts.begin());
  if (parts.size() > 1 && (parts.front() == "a" || parts.front() == "an" ||
                           parts.front() == "the" || parts.front() == "The"))
    parts.erase(parts.begin());
  while (!parts.empty() && isPlaceholder(parts.back()))
    parts.pop_back();
  if (parts.empty() || parts.size() > kMaxPhraseWords)
    return {};
  std::string phrase;
  for (const std::string_view part : parts) {
    if (isPlaceholder(part))
      return {};
    if (!phrase.empty())
      phrase += ' ';
    phrase += part;
  }
  const bool usable =
      phrase.size() <= kMaxPhraseBytes &&
      std::all_of(phrase.begin(), phrase.end(), isPhraseCharacter) &&
      std::any_of(phrase.begin(), phrase.end(), [](unsigned char c) { return std::isalpha(c); });
  return usable ? phrase : std::string{};
}

}  // namespace

std::vector<CleanGloss> cleanSense(std::string_view sense, bool properNoun) {
  const std::string lowered = lowerAscii(trim(sense));
  for (const std::string_view prefix : kReferencePrefixes)
    if (startsWith(lowered, prefix))
      return {};
  const bool marked =
      std::any_of(kRegisterNotes.begin(), kRegisterNotes.end(),
                  [&](std::string_view note) { return lowered.find(note) != std::string::npos; });
  bool qualified = false;
  const std::string plain = withoutNotes(sense, qualified);

  std::vector<CleanGloss> glosses;
  if (properNoun) {
    // "Beijing municipality, capital of ..." and "London, capital of ..." name "Beijing" and
    // "London": the leading capitalised words, when all that follows them is a description.
    const std::string beforeComma = plain.substr(0, plain.find_first_of(",;"));
    const std::vector<std::string_view> all = words(beforeComma);
    std::size_t headWords = 0;
    while (headWords < all.size() && std::isupper(static_cast<unsigned char>(all[headWords][0])))
      ++headWords;
    const bool wholeName = headWords == all.size() && beforeComma.size() < plain.size();
    if (headWords > 0 && (wholeName || (headWords < all.size() && isPlaceKind(all[headWords])))) {
      std::string head;
      for (std::size_t i = 0; i < headWords; ++i)
        head += (i == 0 ? "" : " ") + std::string(all[i]);
      bool isVerb = false;
      std::string phrase = phraseOf(head, properNoun, isVerb);
      if (!phrase.empty())
        glosses.push_back({std::move(phrase), 1, false, true, marked});
    }
  }
  std::string_view rest = plain;
  std::size_t position = 0;
  while (true) {
    const std::size_t end = std::min(rest.find(';'), rest.size());
    bool isVerb = false;
    std::string phrase = phraseOf(rest.substr(0, end), properNoun, isVerb);
    if (!phrase.empty())
      glosses.push_back({std::move(phrase), position, isVerb, qualified, marked});
    ++position;
    if (end == rest.size())
      break;
    rest.remove_prefix(end + 1);
  }
  return glosses;
}

}  // namespace glossbridge::lexicon
