#pragma once

#include <string>
#include <string_view>

namespace glyphscan {

// Tesseract separates every recognised "word" by a space, and in Chinese or Japanese each
// character tends to be a word of its own. Those spaces are not in the text, so they go.
std::string withoutSpacesBetweenCjk(std::string_view text);

}  // namespace glyphscan
