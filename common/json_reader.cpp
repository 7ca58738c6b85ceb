#include "common/json.h"
#include "common/utf16.h"
#include "common/utf8.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace common {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view text)
      : p_(reinterpret_cast<const unsigned char*>(text.data())), end_(p_ + text.size()) {}

  std::optional<Json> document() {
    Json root;
    if (!value(root, 0))
      return std::nullopt;
    skipSpace();
    if (p_ != end_)
      return std::nullopt;
    return std::optional<Json>(std::move(root));
  }

 private:
  void skipSpace() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r'))
      ++p_;
  }

  bool literal(const char* word) {
    const std::size_t n = std::strlen(word);
    if (static_cast<std::size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0)
      return false;
    p_ += n;
    return true;
  }

  bool value(Json& out, std::size_t depth) {
    skipSpace();
    if (p_ == end_)
      return false;
    switch (*p_) {
      case '{':
        return object(out, depth + 1);
      case '[':
        return array(out, depth + 1);
      case '"': {
        std::string text;
        if (!string(text))
          return false;
        out = std::move(text);
        return true;
      }
      case 't':
        out = true;
        return literal("true");
      case 'f':
        out = false;
        return literal("false");
      case 'n':
        out = nullptr;
        return literal("null");
      default:
        return number(out);
    }
  }

  bool object(Json& out, std::size_t depth) {
    if (depth > kMaxJsonDepth)
      return false;
    ++p_;
    out = Json::object();
    skipSpace();
    if (p_ < end_ && *p_ == '}') {
      ++p_;
      return true;
    }
    for (;;) {
      skipSpace();
      if (p_ == end_ || *p_ != '"')
        return false;
      std::string key;
      if (!string(key))
        return false;
      skipSpace();
      if (p_ == end_ || *p_ != ':')
        return false;
      ++p_;
      Json member;
      if (!value(member, depth))
        return false;
      // A repeated key keeps its last value.
      out[std::move(key)] = std::move(member);
      skipSpace();
      if (p_ == end_)
        return false;
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ == '}') {
        ++p_;
        return true;
      }
      return false;
    }
  }

  bool array(Json& out, std::size_t depth) {
    if (depth > kMaxJsonDepth)
      return false;
    ++p_;
    out = Json::array();
    skipSpace();
    if (p_ < end_ && *p_ == ']') {
      ++p_;
      return true;
    }
    for (;;) {
      Json element;
      if (!value(element, depth))
        return false;
      out.push_back(std::move(element));
      skipSpace();
      if (p_ == end_)
        return false;
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ == ']') {
        ++p_;
        return true;
      }
      return false;
    }
  }

  bool hex4(std::uint32_t& out) {
    if (end_ - p_ < 4)
      return false;
    out = 0;
    for (int i = 0; i < 4; ++i) {
      const unsigned char c = *p_++;
      out <<= 4;
      if (c >= '0' && c <= '9') {
        out |= c - '0';
      } else if (c >= 'a' && c <= 'f') {
        out |= c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        out |= c - 'A' + 10;
      } else {
        return false;
      }
    }
    return true;
  }

  bool escape(std::string& out) {
    if (p_ == end_)
      return false;
    const unsigned char c = *p_++;
    switch (c) {
      case '"':
        out.push_back('"');
        return true;
      case '\\':
        out.push_back('\\');
        return true;
      case '/':
        out.push_back('/');
        return true;
      case 'b':
        out.push_back('\b');
        return true;
      case 'f':
        out.push_back('\f');
        return true;
      case 'n':
        out.push_back('\n');
        return true;
      case 'r':
        out.push_back('\r');
        return true;
      case 't':
        out.push_back('\t');
        return true;
      case 'u': {
        std::uint32_t unit = 0;
        if (!hex4(unit))
          return false;
        if (unit >= 0xDC00 && unit <= 0xDFFF)
          return false;  // a low half alone
        if (unit >= 0xD800 && unit <= 0xDBFF) {
          std::uint32_t low = 0;
          if (end_ - p_ < 6 || p_[0] != '\\' || p_[1] != 'u')
            return false;
          p_ += 2;
          if (!hex4(low) || low < 0xDC00 || low > 0xDFFF)
            return false;
          unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(out, unit);
        return true;
      }
      default:
        return false;
    }
  }

  bool string(std::string& out) {
    ++p_;  // the opening quote
    const unsigned char* quote = static_cast<const unsigned char*>(std::memchr(p_, '"', end_ - p_));
    if (quote == nullptr)
      return false;
    // Most strings hold no escape: size the result for the stretch up to the first quote.
    out.reserve(static_cast<std::size_t>(quote - p_));
    for (;;) {
      const unsigned char* run = p_;
      // Bulk-check plain ASCII eight bytes at a time.
      while (end_ - p_ >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p_, 8);
        const std::uint64_t high = word & 0x8080808080808080ULL;
        // Any byte below 0x20, '"' or '\\' ends the fast path.
        const std::uint64_t below20 =
            (word - 0x2020202020202020ULL) & ~word & 0x8080808080808080ULL;
        const std::uint64_t quoteBytes = word ^ 0x2222222222222222ULL;
        const std::uint64_t isQuote =
            (quoteBytes - 0x0101010101010101ULL) & ~quoteBytes & 0x8080808080808080ULL;
        const std::uint64_t slashBytes = word ^ 0x5C5C5C5C5C5C5C5CULL;
        const std::uint64_t isSlash =
            (slashBytes - 0x0101010101010101ULL) & ~slashBytes & 0x8080808080808080ULL;
        if (high | below20 | isQuote | isSlash)
          break;
        p_ += 8;
      }
      while (p_ < end_) {
        const unsigned char c = *p_;
        if (c == '"' || c == '\\' || c < 0x20)
          break;
        if (c < 0x80) {
          ++p_;
          continue;
        }
        const auto sequence = decodeUtf8(std::string_view(reinterpret_cast<const char*>(p_),
                                                          static_cast<std::size_t>(end_ - p_)),
                                         0);
        if (!sequence)
          return false;
        p_ += sequence->length;
      }
      out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p_ - run));
      if (p_ == end_ || *p_ < 0x20)
        return false;
      if (*p_ == '"') {
        ++p_;
        return true;
      }
      ++p_;  // the backslash
      if (!escape(out))
        return false;
    }
  }

  bool number(Json& out) {
    const unsigned char* start = p_;
    if (p_ < end_ && *p_ == '-')
      ++p_;
    if (p_ == end_)
      return false;
    if (*p_ == '0') {
      ++p_;
    } else if (*p_ >= '1' && *p_ <= '9') {
      while (p_ < end_ && *p_ >= '0' && *p_ <= '9')
        ++p_;
    } else {
      return false;
    }
    bool integral = true;
    if (p_ < end_ && *p_ == '.') {
      integral = false;
      ++p_;
      if (p_ == end_ || *p_ < '0' || *p_ > '9')
        return false;
      while (p_ < end_ && *p_ >= '0' && *p_ <= '9')
        ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      integral = false;
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-'))
        ++p_;
      if (p_ == end_ || *p_ < '0' || *p_ > '9')
        return false;
      while (p_ < end_ && *p_ >= '0' && *p_ <= '9')
        ++p_;
    }
    const std::string token(reinterpret_cast<const char*>(start),
                            static_cast<std::size_t>(p_ - start));
    if (integral) {
      errno = 0;
      char* stop = nullptr;
      if (token[0] == '-') {
        const long long v = std::strtoll(token.c_str(), &stop, 10);
        if (errno == 0) {
          out = static_cast<std::int64_t>(v);
          return true;
        }
      } else {
        const unsigned long long v = std::strtoull(token.c_str(), &stop, 10);
        if (errno == 0) {
          out = static_cast<std::uint64_t>(v);
          return true;
        }
      }
    }
    errno = 0;
    const double v = std::strtod(token.c_str(), nullptr);
    if (errno == ERANGE && std::isinf(v))
      return false;
    out = v;
    return true;
  }

  const unsigned char* p_;
  const unsigned char* end_;
};

}  // namespace

std::optional<Json> parseJson(std::string_view text) {
  return Reader(text).document();
}

}  // namespace common
