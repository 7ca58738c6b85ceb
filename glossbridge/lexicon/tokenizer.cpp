#include "glossbridge/lexicon/tokenizer.h"

#include <algorithm>
#include <array>

#include "glossbridge/lexicon/characters.h"
#include "glossbridge/lexicon/utf8.h"

namespace glossbridge::lexicon {

namespace {

struct CodePointAt {
  char32_t value;
  std::size_t length;
  CharacterClass kind;
};

CodePointAt codePointAt(std::string_view text, std::size_t offset) {
  const DecodedCodePoint decoded = decodeUtf8(text, offset);
  // A malformed byte is treated as a symbol: kept in place, never part of a word.
  const CharacterClass kind = decoded.wellFormed ? classify(decoded.value) : CharacterClass::symbol;
  return {decoded.value, decoded.length, kind};
}

bool isAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool isAsciiLower(char c) {
  return c >= 'a' && c <= 'z';
}
bool isAsciiUpper(char c) {
  return c >= 'A' && c <= 'Z';
}
bool isAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isAsciiLetter(char c) {
  return isAsciiLower(c) || isAsciiUpper(c);
}

// Text that only makes sense exactly as written: links, addresses, paths, identifiers.
bool looksVerbatim(std::string_view chunk) {
  if (chunk.size() < 2)
    return false;
  if (chunk.find("://") != std::string_view::npos || chunk.starts_with("www.") ||
      chunk.starts_with("WWW."))
    return true;
  for (const std::string_view marker : {"::", "->", "=>", "()", "./", "~/"})
    if (chunk.find(marker) != std::string_view::npos)
      return true;
  if (chunk.front() == '/' || chunk.front() == '@')
    return true;
  constexpr std::string_view kCodeCharacters = "_{}<>=\\|`#$^*~[]@";
  for (std::size_t i = 0; i < chunk.size(); ++i) {
    const char c = chunk[i];
    if (kCodeCharacters.find(c) != std::string_view::npos)
      return true;
    if (i == 0 || i + 1 >= chunk.size())
      continue;
    const char before = chunk[i - 1];
    const char after = chunk[i + 1];
    // index.html, and/or, km/h
    if ((c == '.' || c == '/') && isAsciiAlnum(before) && isAsciiLetter(after))
      return true;
  }
  for (std::size_t i = 1; i < chunk.size(); ++i) {
    const char before = chunk[i - 1];
    const char c = chunk[i];
    if (isAsciiLower(before) && isAsciiUpper(c))
      return true;  // camelCase, iPhone
    if ((isAsciiDigit(before) && isAsciiLetter(c)) || (isAsciiLetter(before) && isAsciiDigit(c)))
      return true;  // 3D, mp3, 2nd
  }
  return false;
}

bool isPeelable(std::string_view mark, bool leading) {
  static constexpr std::array<std::string_view, 5> kLeading = {"(", "\"", "'", "“", "‘"};
  static constexpr std::array<std::string_view, 11> kTrailing = {".", ",",  ";", ":", "!", "?",
                                                                 ")", "\"", "'", "”", "’"};
  if (leading)
    return std::find(kLeading.begin(), kLeading.end(), mark) != kLeading.end();
  return std::find(kTrailing.begin(), kTrailing.end(), mark) != kTrailing.end();
}

// Bytes of the last code point of a non-empty text.
std::size_t lastCodePointLength(std::string_view text) {
  std::size_t length = 1;
  while (length < text.size() && length < 4 &&
         (static_cast<unsigned char>(text[text.size() - length]) & 0xC0) == 0x80)
    ++length;
  return length;
}

class Tokenizer {
 public:
  explicit Tokenizer(std::string_view text) : text_(text) {}

  std::vector<Token> run() {
    std::size_t offset = 0;
    while (offset < text_.size()) {
      if (codePointAt(text_, offset).kind == CharacterClass::space) {
        const std::size_t end = skipWhile(offset, true);
        emit(TokenKind::space, offset, end);
        offset = end;
      } else {
        const std::size_t end = chunkEnd(offset);
        chunk(offset, end);
        offset = end;
      }
    }
    return std::move(tokens_);
  }

 private:
  std::size_t skipWhile(std::size_t offset, bool spaces) const {
    while (offset < text_.size()) {
      const CodePointAt c = codePointAt(text_, offset);
      if ((c.kind == CharacterClass::space) != spaces)
        break;
      offset += c.length;
    }
    return offset;
  }

  // A chunk runs to the next white space, or, when it opens with a backtick, to the closing
  // backtick on the same line.
  std::size_t chunkEnd(std::size_t offset) const {
    if (text_[offset] == '`') {
      const std::size_t close = text_.find('`', offset + 1);
      const std::size_t lineEnd = text_.find('\n', offset + 1);
      if (close != std::string_view::npos && close < lineEnd)
        return skipWhile(close + 1, false);
    }
    return skipWhile(offset, false);
  }

  void chunk(std::size_t begin, std::size_t end) {
    std::size_t coreBegin = begin;
    std::size_t coreEnd = end;
    while (coreBegin < coreEnd) {
      const std::size_t length = codePointAt(text_, coreBegin).length;
      if (!isPeelable(text_.substr(coreBegin, length), true))
        break;
      coreBegin += length;
    }
    while (coreEnd > coreBegin) {
      const std::string_view core = text_.substr(coreBegin, coreEnd - coreBegin);
      const std::size_t length = lastCodePointLength(core);
      const std::string_view mark = core.substr(core.size() - length);
      if (!isPeelable(mark, false))
        break;
      // The ")" of "getName()" or "f(x)" belongs to the code.
      if (mark == ")" &&
          std::count(core.begin(), core.end(), '(') >= std::count(core.begin(), core.end(), ')'))
        break;
      coreEnd -= length;
    }
    if (!looksVerbatim(text_.substr(coreBegin, coreEnd - coreBegin))) {
      scan(begin, end);
      return;
    }
    scan(begin, coreBegin);
    emit(TokenKind::verbatim, coreBegin, coreEnd);
    scan(coreEnd, end);
  }

  void scan(std::size_t offset, std::size_t end) {
    while (offset < end) {
      const CodePointAt c = codePointAt(text_, offset);
      std::size_t next = offset + c.length;
      switch (c.kind) {
        case CharacterClass::letter:
          next = wordEnd(next, end);
          emit(TokenKind::word, offset, next);
          break;
        case CharacterClass::digit:
          next = numberEnd(next, end);
          emit(TokenKind::number, offset, next);
          break;
        case CharacterClass::punctuation:
          next = punctuationEnd(offset, next, end);
          emit(TokenKind::punctuation, offset, next);
          break;
        case CharacterClass::hanzi:
        case CharacterClass::symbol:
          next = runEnd(next, end, c.kind);
          emit(c.kind == CharacterClass::hanzi ? TokenKind::hanzi : TokenKind::symbol, offset,
               next);
          break;
        case CharacterClass::space:
          break;  // chunks hold no white space
      }
      offset = next;
    }
  }

  std::size_t wordEnd(std::size_t offset, std::size_t end) const {
    while (offset < end) {
      const CodePointAt c = codePointAt(text_, offset);
      if (c.kind == CharacterClass::letter) {
        offset += c.length;
        continue;
      }
      const bool joiner = c.value == '\'' || c.value == U'\u2019' || c.value == '-';
      if (!joiner || offset + c.length >= end ||
          codePointAt(text_, offset + c.length).kind != CharacterClass::letter)
        break;
      offset += c.length;
    }
    return offset;
  }

  std::size_t numberEnd(std::size_t offset, std::size_t end) const {
    while (offset < end) {
      const char c = text_[offset];
      if (isAsciiDigit(c)) {
        ++offset;
      } else if ((c == '.' || c == ',' || c == ':') && offset + 1 < end &&
                 isAsciiDigit(text_[offset + 1])) {
        offset += 2;
      } else {
        break;
      }
    }
    return offset;
  }

  std::size_t punctuationEnd(std::size_t offset, std::size_t next, std::size_t end) const {
    for (const std::string_view run : {"...", "--"})
      if (text_.substr(offset, std::min(run.size(), end - offset)) == run)
        return offset + run.size();
    return next;
  }

  std::size_t runEnd(std::size_t offset, std::size_t end, CharacterClass kind) const {
    while (offset < end) {
      const CodePointAt c = codePointAt(text_, offset);
      if (c.kind != kind)
        break;
      offset += c.length;
    }
    return offset;
  }

  void emit(TokenKind kind, std::size_t begin, std::size_t end) {
    if (end > begin)
      tokens_.push_back({kind, text_.substr(begin, end - begin)});
  }

  std::string_view text_;
  std::vector<Token> tokens_;
};

}  // namespace

std::vector<Token> tokenize(std::string_view text) {
  return Tokenizer(text).run();
}

}  // namespace glossbridge::lexicon
