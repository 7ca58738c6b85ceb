// What the host asks to paste as media, as the bridge read it from the request: an image as
// base64 text, or files as URL strings. Limits and decoding are checked when the items are
// built (media_items), in the order that keeps the costly steps last.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace caretlink {

struct ImageMedia {
  std::string base64;  // the "data" text as received
};

struct FileMedia {
  std::vector<std::string> urls;
};

// std::monostate: the request named no valid kind, or its data was of the wrong shape.
using MediaDescription = std::variant<std::monostate, ImageMedia, FileMedia>;

}  // namespace caretlink
