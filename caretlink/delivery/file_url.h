// File URL strings as the host sends them for a files paste: "file:" URLs whose host is
// absent, empty or "localhost", with a percent-encoded absolute path.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace caretlink {

struct FileUrl {
  std::string absoluteString;  // the URL text, as it goes onto the clipboard
  std::string path;            // the decoded file system path
};

// The file URL, or absent when the string does not parse as a URL (characters outside the
// URL character set, a broken percent escape), is not a file URL, names another host, or
// has no absolute path.
std::optional<FileUrl> parseFileUrl(std::string_view text);

}  // namespace caretlink
