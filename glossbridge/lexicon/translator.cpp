#include "glossbridge/lexicon/translator.h"

#include <optional>
#include <vector>

#include "glossbridge/lexicon/characters.h"
#include "glossbridge/lexicon/lemmatizer.h"
#include "glossbridge/lexicon/punctuation.h"
#include "glossbridge/lexicon/tokenizer.h"
#include "glossbridge/lexicon/utf8.h"

namespace glossbridge::lexicon {

namespace {

// Phrases longer than this are not tried even if the pack holds some.
constexpr std::size_t kMaxPhraseWords = 5;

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

bool isArticle(std::string_view folded) {
  return folded == "a" || folded == "an" || folded == "the";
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

class TranslationRun {
 public:
  TranslationRun(const Pack& pack, std::string_view body) : pack_(pack), tokens_(tokenize(body)) {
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
    return std::move(pieces_);
  }

 private:
  // Handles the token at `index` and returns the index of the next one to look at.
  std::size_t step(std::size_t index) {
    const Token& token = tokens_[index];
    switch (token.kind) {
      case TokenKind::space:
        keepGap(token.text);
        if (containsLineBreak(token.text))
          sentenceStart_ = true;
        return index + 1;
      case TokenKind::word:
        return word(index);
      case TokenKind::punctuation:
        punctuation(token.text);
        return index + 1;
      case TokenKind::hanzi:
        emit(normalized(token.text, false), PieceKind::chinese);
        sentenceStart_ = false;
        return index + 1;
      case TokenKind::number:
      case TokenKind::verbatim:
      case TokenKind::symbol:
        emit(normalized(token.text, false), PieceKind::latin);
        sentenceStart_ = false;
        return index + 1;
    }
    return index + 1;
  }

  std::size_t word(std::size_t index) {
    const std::vector<std::size_t> run = wordRun(index);
    const std::string& folded = folded_[index];
    if (run.size() > 1 && isArticle(folded))
      return index + 1;  // Chinese has no articles; the following word carries on
    if (run.size() > 1 && folded == "to") {
      // The infinitive marker: "want to go" is 想去. Only dropped before a verb, so that
      // "go to school" still gets its preposition.
      const std::optional<Rendering> next = lookUpWord(tokens_[run[1]].text, false);
      if (next && next->isVerb)
        return index + 1;
    }
    const std::size_t longest = mayStartPhrase(index) ? std::min(run.size(), kMaxPhraseWords) : 1;
    for (std::size_t words = longest; words >= 2; --words) {
      if (std::optional<std::string> phrase = lookUpPhrase(run, words)) {
        emit(std::move(*phrase), PieceKind::chinese);
        sentenceStart_ = false;
        return run[words - 1] + 1;
      }
    }
    const std::string_view text = tokens_[index].text;
    std::optional<Rendering> rendering = lookUpWord(text, sentenceStart_);
    if (!rendering)
      rendering = Rendering{normalized(text, false), {}, false};
    if (!rendering->latin.empty())
      emit(std::move(rendering->latin), PieceKind::latin);
    if (!rendering->chinese.empty())
      emit(std::move(rendering->chinese), PieceKind::chinese);
    sentenceStart_ = false;
    return index + 1;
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
  // last by white space within the line, at most kMaxPhraseWords.
  std::vector<std::size_t> wordRun(std::size_t index) const {
    std::vector<std::size_t> run = {index};
    while (run.size() < kMaxPhraseWords) {
      const std::size_t space = run.back() + 1;
      if (space + 1 >= tokens_.size() || tokens_[space].kind != TokenKind::space ||
          tokens_[space + 1].kind != TokenKind::word || containsLineBreak(tokens_[space].text))
        break;
      run.push_back(space + 1);
    }
    return run;
  }

  std::optional<std::string> lookUpPhrase(const std::vector<std::size_t>& run,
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
      return std::string(match->bestRendering);
    if (capitalsInside)
      return std::nullopt;  // a name such as "New Lab Building" is not an ordinary phrase
    std::vector<std::string> folded;
    for (std::size_t i = 0; i < words; ++i)
      folded.push_back(folded_[run[i]]);
    if (std::optional<PhraseMatch> match = pack_.find(join(folded)))
      return std::string(match->bestRendering);
    for (const std::size_t inflected : {words - 1, std::size_t{0}}) {
      const std::string original = folded[inflected];
      for (const std::string& lemma : lemmaCandidates(original)) {
        folded[inflected] = lemma;
        if (std::optional<PhraseMatch> match = pack_.find(join(folded)))
          return std::string(match->bestRendering);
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
    if (std::optional<std::string_view> chinese = fullWidthPunctuation(mark, quotes_))
      emit(std::string(*chinese), PieceKind::fullWidth);
    else
      emit(normalized(mark, false), PieceKind::latin);
    if (endsSentence(mark))
      sentenceStart_ = true;
  }

  // A dropped word leaves the white space on both sides of it; one run is kept, a line
  // break winning over plain spaces.
  void keepGap(std::string_view gap) {
    if (pendingGap_.empty() || !containsLineBreak(pendingGap_))
      pendingGap_ = gap;
  }

  void emit(std::string text, PieceKind kind) {
    pieces_.push_back({std::move(text), kind, pendingGap_});
    pendingGap_ = {};
  }

  const Pack& pack_;
  std::vector<Token> tokens_;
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
  const std::vector<Piece> pieces = TranslationRun(pack_, parts.body).run();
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
