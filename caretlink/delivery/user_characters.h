// Counting user-perceived characters, the unit in which a focused-input id is bounded.
#pragma once

#include <cstddef>
#include <string_view>

namespace caretlink {

// Number of user-perceived characters of the UTF-8 text: combining marks, variation
// selectors, emoji modifiers and tags join the character before them, a zero-width joiner
// joins the characters on both sides, two regional indicators form one flag, and CR LF is
// one character. Malformed bytes count one character each.
std::size_t userCharacterCount(std::string_view utf8);

}  // namespace caretlink
