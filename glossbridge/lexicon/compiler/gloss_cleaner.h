// Turns one dictionary sense ("to look at; to watch (CL:...)") into the English phrases it
// offers as translations, in the key form the pack stores.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace glossbridge::lexicon {

struct CleanGloss {
  std::string phrase;        // pack key form: single spaces, lower case unless a proper noun
  std::size_t position = 0;  // index among the phrases of the same sense
  bool isVerb = false;       // the gloss read "to ..."
  bool qualified = false;    // the sense carried a parenthetical note that narrows it
  bool marked = false;       // literary, archaic, dialect, regional, bound form and the like
};

// Empty for senses that are not translations: cross references ("variant of", "see",
// "used in", "abbr. for"), classifier lists, surnames. `properNoun` keeps the gloss's
// capitals (the entry's pinyin is capitalised), otherwise the phrase is lower-cased.
std::vector<CleanGloss> cleanSense(std::string_view sense, bool properNoun);

}  // namespace glossbridge::lexicon
