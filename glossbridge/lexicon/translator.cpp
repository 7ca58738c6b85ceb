#include "glossbridge/lexicon/translator.h"

#include <optional>
#include <vector>

#include "glossbridge/lexicon/characters.h"
#include "glossbridge/lexicon/lemmatizer.h"
#include "glossbridge/lexicon/punctuation.h"
#include "glossbridge/lexicon/sentence_unit.h"
#include "glossbridge/lexicon/tokenizer.h"
#include "glossbridge/lexicon/utf8.h"

namespace glossbridge::lexicon {

namespace {

// Phrases longer than this are not tried even if the pack holds some; the core lexicon's set
// phrases ("I look forward to hearing from you") may be longer.
constexpr std::size_t kMaxPhraseWords = 5;
constexpr std::size_t kMaxCorePhraseWords = 8;

enum class PieceKind { chinese, latin, fullWidth };

struct Piece {
  std::string text;
  PieceKind kind;
  std::string_view gapBefore;  // white space of the source between this and the last piece
};

// What one word or phrase became: kept Latin text, Chinese, or Latin followed by Chinese
// ("John's" -> "John" + "的").
struct Rendering {
  std::string latin;
  std::string chinese;
  bool isVerb = false;
};

bool containsLineBreak(std::string_view text) {
  for (std::size_t offset = 0; offset < text.size();) {
    const DecodedCodePoint c = decodeUtf8(text, offset);
    if (c.wellFormed && isLineBreak(c.value))
      return true;
    offset += c.length;
  }
  return false;
}

// Valid UTF-8 with the typographic apostrophe written as "'"; lower-cased and stripped of
// accents when `fold` is set.
std::string normalized(std::string_view text, bool fold) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t offset = 0; offset < text.size();) {
    const DecodedCodePoint c = decodeUtf8(text, offset);
    offset += c.length;
    const char32_t value = c.value == U'\u2019' ? U'\'' : c.value;
    if (fold)
      appendFolded(out, value);
    else
      appendUtf8(out, value);
  }
  return out;
}

bool startsUpperCase(std::string_view word) {
  return !word.empty() && isUpperCase(decodeUtf8(word, 0).value);
}

bool allUpperCase(std::string_view word) {
  std::size_t letters = 0;
  for (std::size_t offset = 0; offset < word.size();) {
    const DecodedCodePoint c = decodeUtf8(word, offset);
    offset += c.length;
    if (classify(c.value) == CharacterClass::letter && !isUpperCase(c.value))
      return false;
    ++letters;
  }
  return letters >= 2;
}

// Leading and trailing white space, and the text between.
struct Trimmed {
  std::string_view leading;
  std::string_view body;
  std::string_view trailing;
};

Trimmed trimWhiteSpace(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const DecodedCodePoint c = decodeUtf8(text, begin);
    if (!c.wellFormed || classify(c.value) != CharacterClass::space)
      break;
    begin += c.length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 &&
           end - start < 4)
      --start;
    const DecodedCodePoint c = decodeUtf8(text, start);
    if (!c.wellFormed || start + c.length != end || classify(c.value) != CharacterClass::space)
      break;
    end = start;
  }
  return {text.substr(0, begin), text.substr(begin, end - begin), text.substr(end)};
}

// "don't" -> "do not", "I'm" -> "i am"; absent for words that are no contraction.
std::optional<std::vector<std::string>> contraction(const std::string& folded) {
  auto split = [&](std::size_t suffix, std::string second) {
    return std::vector<std::string>{folded.substr(0, folded.size() - suffix), std::move(second)};
  };
  if (folded == "can't" || folded == "cannot")
    return std::vector<std::string>{"can", "not"};
  if (folded == "won't")
    return std::vector<std::string>{"will", "not"};
  if (folded.ends_with("n't") && folded.size() > 3)
    return split(3, "not");
  if (folded.ends_with("'m"))
    return split(2, "am");
  if (folded.ends_with("'re"))
    return split(3, "are");
  if (folded.ends_with("'ve"))
    return split(3, "have");
  if (folded.ends_with("'ll"))
    return split(3, "will");
  if (folded.ends_with("'d"))
    return split(2, "would");
  static constexpr std::string_view kIsAfter[] = {"it",  "that", "there", "what", "where", "he",
                                                  "she", "here", "who",   "how",  "this"};
  for (const std::string_view word : kIsAfter)
    if (folded.size() == word.size() + 2 && folded.starts_with(word) && folded.ends_with("'s"))
      return split(2, "is");
  return std::nullopt;
}

// How `word` is inflected from `lemma`.
Form formOf(std::string_view word, std::string_view lemma) {
  if (word == lemma)
    return Form::base;
  if (word.ends_with("ing"))
    return Form::ing;
  static constexpr std::string_view kPresent[] = {"is", "am", "are", "has", "does"};
  for (const std::string_view present : kPresent)
    if (word == present)
      return Form::base;
  if (word == "was" || word == "were")
    return Form::past;
  static constexpr std::string_view kPlural[] = {"children", "men",  "women", "people",
                                                 "teeth",    "mice", "feet"};
  for (const std::string_view plural : kPlural)
    if (word == plural)
      return Form::plural;
  if (word.ends_with("s") && !word.ends_with("ss"))
    return Form::plural;
  return Form::past;
}

// Base forms of a comparative or superlative adjective: "taller", "bigger", "easiest".
std::vector<std::string> comparativeCandidates(std::string_view word) {
  std::vector<std::string> out;
  if (word == "better" || word == "best")
    return {"good", "well"};
  if (word == "worse" || word == "worst")
    return {"bad"};
  for (const std::string_view suffix : {std::string_view("er"), std::string_view("est")}) {
    if (!word.ends_with(suffix) || word.size() < suffix.size() + 3)
      continue;
    const std::string stem(word.substr(0, word.size() - suffix.size()));
    if (stem.back() == 'i')
      out.push_back(stem.substr(0, stem.size() - 1) + 'y');
    if (stem.size() >= 3 && stem.back() == stem[stem.size() - 2])
      out.push_back(stem.substr(0, stem.size() - 1));
    out.push_back(stem);
    out.push_back(stem + 'e');
  }
  return out;
}

class TranslationRun {
 public:
  TranslationRun(const Pack& pack, const CoreLexicon& lexicon, std::string_view body)
      : pack_(pack), lexicon_(lexicon), tokens_(tokenize(body)) {
    // Each word is tried in many phrases; its two normal forms are made once.
    surface_.resize(tokens_.size());
    folded_.resize(tokens_.size());
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
      if (tokens_[i].kind != TokenKind::word)
        continue;
      surface_[i] = normalized(tokens_[i].text, false);
      folded_[i] = normalized(tokens_[i].text, true);
    }
  }

  std::vector<Piece> run() {
    std::size_t index = 0;
    while (index < tokens_.size())
      index = step(index);
    finishSentence(false);
    return std::move(pieces_);
  }

 private:
  // Handles the token at `index` and returns the index of the next one to look at.
  std::size_t step(std::size_t index) {
    const Token& token = tokens_[index];
    switch (token.kind) {
      case TokenKind::space:
        if (containsLineBreak(token.text)) {
          finishSentence(false);
          sentenceStart_ = true;
        }
        keepGap(token.text);
        return index + 1;
      case TokenKind::word:
        return word(index);
      case TokenKind::punctuation:
        punctuation(token.text);
        return index + 1;
      case TokenKind::hanzi: {
        Unit unit;
        unit.tag = Tag::noun;
        unit.chinese = normalized(token.text, false);
        addUnit(std::move(unit));
        sentenceStart_ = false;
        return index + 1;
      }
      case TokenKind::number:
      case TokenKind::verbatim:
      case TokenKind::symbol: {
        Unit unit;
        // Emoji and other symbols stand between words the way punctuation does.
        unit.tag = token.kind == TokenKind::number   ? Tag::numeral
                   : token.kind == TokenKind::symbol ? Tag::punctuation
                                                     : Tag::name;
        unit.latin = normalized(token.text, false);
        unit.word = unit.lemma = unit.latin;
        addUnit(std::move(unit));
        sentenceStart_ = false;
        return index + 1;
      }
    }
    return index + 1;
  }

  std::size_t word(std::size_t index) {
    const std::vector<std::size_t> run = wordRun(index);
    const std::string& folded = folded_[index];
    const bool name = startsUpperCase(surface_[index]) && !sentenceStart_ &&
                      surface_[index] != "I" && !allUpperCase(surface_[index]);
    if (!name || !lexicon_.find(folded).empty()) {
      if (std::optional<std::size_t> next = corePhrase(run))
        return *next;
      if (std::optional<std::vector<std::string>> parts = contraction(folded)) {
        for (const std::string& part : *parts)
          addUnit(coreWord(part).value_or(Unit{}));
        sentenceStart_ = false;
        return index + 1;
      }
    }
    // The pack's phrases are dictionary glosses; a word the core lexicon knows is better
    // served by the core's own phrases and senses.
    const bool coreWordStarts = !name && coreWord(folded).has_value();
    const std::size_t longest =
        !coreWordStarts && mayStartPhrase(index) ? std::min(run.size(), kMaxPhraseWords) : 1;
    for (std::size_t words = longest; words >= 2; --words) {
      if (std::optional<PhraseMatch> phrase = lookUpPhrase(run, words)) {
        Unit unit;
        unit.tag = phrase->isVerb ? Tag::verb : Tag::noun;
        unit.packVerb = phrase->isVerb;
        unit.chinese = std::string(phrase->bestRendering);
        unit.word = unit.lemma = folded;
        addUnit(std::move(unit));
        sentenceStart_ = false;
        return run[words - 1] + 1;
      }
    }
    addUnit(singleWord(index, name));
    sentenceStart_ = false;
    return index + 1;
  }

  // The unit of one word: the core lexicon first, then the pack, else kept as written.
  Unit singleWord(std::size_t index, bool name) {
    const std::string& folded = folded_[index];
    if (!name || !lexicon_.find(folded).empty()) {
      if (std::optional<Unit> core = coreWord(folded))
        return *core;
    }
    if (const std::optional<std::string_view> base = withoutPossessive(folded)) {
      if (std::optional<Unit> owner = coreWord(std::string(*base))) {
        owner->tag = Tag::possessive;
        owner->chinese =
            (owner->senses.empty() ? owner->chinese : std::string(owner->senses.front()->chinese)) +
            "的";
        owner->senses.clear();
        return *owner;
      }
    }
    Unit unit;
    unit.word = folded;
    unit.lemma = folded;
    std::optional<Rendering> rendering = lookUpWord(tokens_[index].text, sentenceStart_);
    if (!rendering) {
      unit.tag = Tag::name;
      unit.latin = surface_[index];
      return unit;
    }
    unit.latin = std::move(rendering->latin);
    unit.chinese = std::move(rendering->chinese);
    unit.packVerb = rendering->isVerb;
    if (unit.chinese.ends_with("的") && withoutPossessive(folded))
      unit.tag = Tag::possessive;
    else if (unit.chinese.empty())
      unit.tag = Tag::name;
    else
      unit.tag = rendering->isVerb ? Tag::verb : Tag::noun;
    for (const std::string& lemma : lemmaCandidates(folded)) {
      if (pack_.find(lemma)) {
        unit.lemma = lemma;
        unit.form = formOf(folded, lemma);
        break;
      }
    }
    // A word in -ed the core does not know is a verb or its participle ("was interrupted").
    if (unit.form == Form::past && unit.tag == Tag::noun && folded.ends_with("ed"))
      unit.tag = Tag::verb;
    return unit;
  }

  // A word of the core lexicon, as written or from its base form.
  std::optional<Unit> coreWord(const std::string& folded) const {
    Unit unit;
    unit.word = folded;
    unit.lemma = folded;
    unit.senses = lexicon_.find(folded);
    if (unit.senses.empty()) {
      for (const std::string& lemma : lemmaCandidates(folded)) {
        unit.senses = lexicon_.find(lemma);
        // An inflected word is a noun, verb or adjective: "uses" is not "us".
        std::erase_if(unit.senses, [](const LexiconEntry* e) {
          return e->tag != Tag::noun && e->tag != Tag::verb && e->tag != Tag::adjective &&
                 e->tag != Tag::auxiliary;
        });
        if (!unit.senses.empty()) {
          unit.lemma = lemma;
          unit.form = formOf(folded, lemma);
          break;
        }
      }
    }
    if (unit.senses.empty()) {
      for (const std::string& lemma : comparativeCandidates(folded)) {
        unit.senses = lexicon_.find(lemma);
        if (!unit.senses.empty()) {
          unit.lemma = lemma;
          unit.form = folded.ends_with("st") ? Form::superlative : Form::comparative;
          break;
        }
      }
    }
    if (unit.senses.empty())
      return std::nullopt;
    unit.tag = unit.senses.front()->tag;
    unit.chinese = std::string(unit.senses.front()->chinese);
    if (unit.form == Form::comparative || unit.form == Form::superlative) {
      // Only adjectives and adverbs compare.
      std::erase_if(unit.senses, [](const LexiconEntry* e) {
        return e->tag != Tag::adjective && e->tag != Tag::adverb;
      });
      if (unit.senses.empty())
        return std::nullopt;
    }
    return unit;
  }

  // The longest phrase of the core lexicon at `run`, as a unit; the index after it.
  std::optional<std::size_t> corePhrase(const std::vector<std::size_t>& run) {
    if (!lexicon_.hasPhraseStartingWith(folded_[run[0]] + ' ')) {
      bool lemmaStarts = false;
      for (const std::string& lemma : lemmaCandidates(folded_[run[0]]))
        lemmaStarts |= lexicon_.hasPhraseStartingWith(lemma + ' ');
      if (!lemmaStarts)
        return std::nullopt;
    }
    for (std::size_t words = run.size(); words >= 2; --words) {
      std::vector<std::string> parts;
      for (std::size_t i = 0; i < words; ++i)
        parts.push_back(folded_[run[i]]);
      for (const std::size_t inflected : {std::size_t{words}, std::size_t{0}, words - 1}) {
        std::vector<std::string> variants = {parts[std::min(inflected, words - 1)]};
        if (inflected < words)
          for (const std::string& lemma : lemmaCandidates(parts[inflected]))
            variants.push_back(lemma);
        for (std::size_t v = inflected < words ? 1 : 0; v < variants.size(); ++v) {
          std::vector<std::string> tried = parts;
          if (inflected < words)
            tried[inflected] = variants[v];
          std::string phrase;
          for (const std::string& part : tried)
            phrase += (phrase.empty() ? "" : " ") + part;
          std::vector<const LexiconEntry*> senses = lexicon_.find(phrase);
          if (senses.empty())
            continue;
          Unit unit;
          unit.word = phrase;
          unit.lemma = phrase;
          unit.senses = std::move(senses);
          unit.tag = unit.senses.front()->tag;
          unit.chinese = std::string(unit.senses.front()->chinese);
          if (inflected < words)
            unit.form = formOf(parts[inflected], variants[v]);
          addUnit(std::move(unit));
          sentenceStart_ = false;
          return run[words - 1] + 1;
        }
      }
    }
    return std::nullopt;
  }

  // Whether the word, as written, folded or in a base form, begins any phrase of the pack.
  bool mayStartPhrase(std::size_t index) const {
    const std::string& folded = folded_[index];
    if (pack_.hasPhraseStartingWith(surface_[index] + ' ') ||
        pack_.hasPhraseStartingWith(folded + ' '))
      return true;
    for (const std::string& lemma : lemmaCandidates(folded))
      if (pack_.hasPhraseStartingWith(lemma + ' '))
        return true;
    return false;
  }

  // Indexes of the words that follow one another from `index` on, each separated from the
  // last by white space within the line, at most kMaxCorePhraseWords.
  std::vector<std::size_t> wordRun(std::size_t index) const {
    std::vector<std::size_t> run = {index};
    while (run.size() < kMaxCorePhraseWords) {
      const std::size_t space = run.back() + 1;
      if (space + 1 >= tokens_.size() || tokens_[space].kind != TokenKind::space ||
          tokens_[space + 1].kind != TokenKind::word || containsLineBreak(tokens_[space].text))
        break;
      run.push_back(space + 1);
    }
    return run;
  }

  std::optional<PhraseMatch> lookUpPhrase(const std::vector<std::size_t>& run,
                                          std::size_t words) const {
    std::vector<std::string> surface;
    bool capitalsInside = false;
    for (std::size_t i = 0; i < words; ++i) {
      surface.push_back(surface_[run[i]]);
      if (startsUpperCase(surface.back()) && surface.back() != "I" && (i > 0 || !sentenceStart_))
        capitalsInside = true;
    }
    auto join = [&](const std::vector<std::string>& parts) {
      std::string phrase;
      for (const std::string& part : parts)
        phrase += (phrase.empty() ? "" : " ") + part;
      return phrase;
    };
    if (std::optional<PhraseMatch> match = pack_.find(join(surface)))
      return match;
    if (capitalsInside)
      return std::nullopt;  // a name such as "New Lab Building" is not an ordinary phrase
    std::vector<std::string> folded;
    for (std::size_t i = 0; i < words; ++i)
      folded.push_back(folded_[run[i]]);
    if (std::optional<PhraseMatch> match = pack_.find(join(folded)))
      return match;
    for (const std::size_t inflected : {words - 1, std::size_t{0}}) {
      const std::string original = folded[inflected];
      for (const std::string& lemma : lemmaCandidates(original)) {
        folded[inflected] = lemma;
        if (std::optional<PhraseMatch> match = pack_.find(join(folded)))
          return match;
      }
      folded[inflected] = original;
    }
    return std::nullopt;
  }

  std::optional<PhraseMatch> findWithLemmas(const std::string& folded) const {
    if (std::optional<PhraseMatch> match = pack_.find(folded))
      return match;
    for (const std::string& lemma : lemmaCandidates(folded))
      if (std::optional<PhraseMatch> match = pack_.find(lemma))
        return match;
    return std::nullopt;
  }

  std::optional<Rendering> lookUpWord(std::string_view text, bool atSentenceStart) const {
    const std::string surface = normalized(text, false);
    const std::string folded = normalized(text, true);
    const bool capitalised = startsUpperCase(surface);
    if (capitalised) {
      if (std::optional<PhraseMatch> match = pack_.find(surface))
        return Rendering{{}, std::string(match->bestRendering), match->isVerb};
    }
    // A capitalised word inside a sentence is a name unless the pack knows it as one.
    const bool name = capitalised && !atSentenceStart && surface != "I" && !allUpperCase(surface);
    if (!name) {
      if (std::optional<PhraseMatch> match = findWithLemmas(folded))
        return Rendering{{}, std::string(match->bestRendering), match->isVerb};
    }
    if (const std::optional<std::string_view> base = withoutPossessive(surface)) {
      std::optional<Rendering> owner = lookUpWord(*base, atSentenceStart);
      if (!owner)
        owner = Rendering{std::string(*base), {}, false};
      owner->chinese += "的";
      owner->isVerb = false;
      return owner;
    }
    if (surface.find('-') != std::string::npos)
      return lookUpHyphenated(surface, atSentenceStart);
    return std::nullopt;
  }

  // "well-known" when the pack lacks it whole: its parts, if the pack knows all of them.
  std::optional<Rendering> lookUpHyphenated(std::string_view surface, bool atSentenceStart) const {
    Rendering joined;
    while (!surface.empty()) {
      const std::size_t end = std::min(surface.find('-'), surface.size());
      std::optional<Rendering> part = lookUpWord(surface.substr(0, end), atSentenceStart);
      if (!part || !part->latin.empty())
        return std::nullopt;
      joined.chinese += part->chinese;
      surface.remove_prefix(std::min(end + 1, surface.size()));
    }
    return joined;
  }

  void punctuation(std::string_view mark) {
    Unit unit;
    unit.tag = Tag::punctuation;
    unit.word = unit.lemma = std::string(mark);
    if (std::optional<std::string_view> chinese = fullWidthPunctuation(mark, quotes_))
      unit.chinese = std::string(*chinese);
    else
      unit.latin = normalized(mark, false);
    addUnit(std::move(unit));
    if (endsSentence(mark)) {
      finishSentence(mark == "?");
      sentenceStart_ = true;
    }
  }

  void addUnit(Unit unit) {
    unit.gapBefore = pendingGap_;
    pendingGap_ = {};
    sentence_.push_back(std::move(unit));
  }

  // Reorders the sentence collected so far into Chinese and emits it.
  void finishSentence(bool question) {
    if (sentence_.empty())
      return;
    for (Unit& unit : transferSentence(std::move(sentence_), question)) {
      std::string_view gap = unit.gapBefore;
      if (unit.tag == Tag::punctuation) {
        const bool fullWidth = unit.latin.empty();
        pieces_.push_back({fullWidth ? std::move(unit.chinese) : std::move(unit.latin),
                           fullWidth ? PieceKind::fullWidth : PieceKind::latin, gap});
        continue;
      }
      if (!unit.latin.empty()) {
        pieces_.push_back({std::move(unit.latin), PieceKind::latin, gap});
        gap = {};
      }
      if (!unit.chinese.empty())
        pieces_.push_back({std::move(unit.chinese), PieceKind::chinese, gap});
    }
    sentence_.clear();
  }

  // A dropped word leaves the white space on both sides of it; one run is kept, a line
  // break winning over plain spaces.
  void keepGap(std::string_view gap) {
    if (pendingGap_.empty() || !containsLineBreak(pendingGap_))
      pendingGap_ = gap;
  }

  const Pack& pack_;
  const CoreLexicon& lexicon_;
  std::vector<Token> tokens_;
  std::vector<Unit> sentence_;
  std::vector<std::string> surface_;  // per word token: as written, valid UTF-8
  std::vector<std::string> folded_;   // per word token: lower case, no accents
  std::vector<Piece> pieces_;
  std::string_view pendingGap_;
  QuoteState quotes_;
  bool sentenceStart_ = true;
};

// Chinese is written without spaces; a line break stays, and a space stays where Latin text
// that was kept meets other text, unless full-width punctuation (which has its own spacing)
// is on either side.
bool keepsGap(const Piece& before, const Piece& piece) {
  if (piece.gapBefore.empty())
    return false;
  if (containsLineBreak(piece.gapBefore))
    return true;
  return before.kind != PieceKind::fullWidth && piece.kind != PieceKind::fullWidth &&
         (before.kind == PieceKind::latin || piece.kind == PieceKind::latin);
}

}  // namespace

std::string Translator::translate(std::string_view text) const {
  const Trimmed parts = trimWhiteSpace(text);
  if (parts.body.empty())
    return std::string(text);
  const std::vector<Piece> pieces = TranslationRun(pack_, lexicon_, parts.body).run();
  std::string body;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece& piece = pieces[i];
    if (i > 0 && keepsGap(pieces[i - 1], piece))
      body += piece.gapBefore;
    body += piece.text;
  }
  if (body.empty())
    body = normalized(parts.body, false);
  std::string out;
  out.reserve(parts.leading.size() + body.size() + parts.trailing.size());
  out += parts.leading;
  out += body;
  out += parts.trailing;
  return out;
}

}  // namespace glossbridge::lexicon
