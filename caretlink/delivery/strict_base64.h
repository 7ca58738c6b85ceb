// Standard base64 decoding with no leniency: the text must consist of the standard alphabet
// in whole groups of four, with "=" padding only at the very end. Spaces and line breaks are
// not skipped; they make the text invalid.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace caretlink {

std::optional<std::string> decodeStrictBase64(std::string_view text);

}  // namespace caretlink
