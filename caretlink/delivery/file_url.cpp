#include "caretlink/delivery/file_url.h"

#include <algorithm>
#include <cctype>

namespace caretlink {

namespace {

// Characters a URL may carry unescaped.
bool isUrlCharacter(char c) {
  if (std::isalnum(static_cast<unsigned char>(c)))
    return true;
  return std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(c) != std::string_view::npos;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

std::optional<std::string> percentDecode(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded.push_back(text[i]);
      continue;
    }
    if (i + 2 >= text.size())
      return std::nullopt;
    const int high = hexValue(text[i + 1]);
    const int low = hexValue(text[i + 2]);
    if (high < 0 || low < 0)
      return std::nullopt;
    decoded.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return decoded;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::optional<FileUrl> parseFileUrl(std::string_view text) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), isUrlCharacter))
    return std::nullopt;
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || !equalsIgnoringCase(text.substr(0, colon), "file"))
    return std::nullopt;
  std::string_view rest = text.substr(colon + 1);
  rest = rest.substr(0, rest.find_first_of("?#"));

  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const auto slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
      authority.remove_prefix(at + 1);
    if (const auto port = authority.find(':'); port != std::string_view::npos)
      authority = authority.substr(0, port);
    const auto host = percentDecode(authority);
    if (!host || !(host->empty() || *host == "localhost"))
      return std::nullopt;
  }

  auto path = percentDecode(rest);
  // A relative path would be resolved against this process's working directory, which means
  // nothing to the receiving application; an embedded NUL would name a different file.
  if (!path || !path->starts_with('/') || path->find('\0') != std::string::npos)
    return std::nullopt;
  return FileUrl{std::string(text), std::move(*path)};
}

}  // namespace caretlink
