// Serialises a phrase table into the pack layout of pack_format.h.
#pragma once

#include <string>

#include "glossbridge/lexicon/compiler/phrase_table.h"

namespace glossbridge::lexicon {

// The complete pack file as bytes. Keeps at most `maxRenderings` renderings per phrase.
// Throws std::length_error when the strings outgrow the format's 32-bit offsets.
std::string serializePack(const PhraseTable& table, std::size_t maxRenderings);

}  // namespace glossbridge::lexicon
