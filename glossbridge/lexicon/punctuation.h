// English punctuation in its Chinese full-width form.
#pragma once

#include <optional>
#include <string_view>

namespace glossbridge::lexicon {

// Quotation marks alternate between opening and closing forms; the state lives with one
// translation.
struct QuoteState {
  bool doubleOpen = false;
  bool singleOpen = false;
};

// The full-width form of a punctuation token, or absent for marks Chinese writes the same
// way ("/", "&", "%", "#") or that have no Chinese form.
std::optional<std::string_view> fullWidthPunctuation(std::string_view mark, QuoteState& quotes);

// Marks after which a new sentence begins.
bool endsSentence(std::string_view mark);

}  // namespace glossbridge::lexicon
