// Base forms an inflected English word may come from, for looking words up in the pack.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glossbridge::lexicon {

// Candidate base forms of a lower-case word, most likely first, the word itself excluded:
// irregular forms ("went" -> "go"), plurals ("cities" -> "city", "boxes" -> "box"),
// past forms ("stopped" -> "stop", "liked" -> "like") and -ing forms ("making" -> "make").
// Possessives are handled by the caller, which also has to add the possessive particle.
std::vector<std::string> lemmaCandidates(std::string_view word);

// The word without a possessive ending ("john's" -> "john", "parents'" -> "parents"), or
// absent when it has none.
std::optional<std::string_view> withoutPossessive(std::string_view word);

}  // namespace glossbridge::lexicon
