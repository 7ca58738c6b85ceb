// The translation flow: status of the pair English to Simplified Chinese, and translation.
#pragma once

#include "glossbridge/documents.h"
#include "glossbridge/platform/translation_facility.h"

namespace glossbridge {

// Longest text accepted for translation, in UTF-16 code units, counted before trimming.
inline constexpr std::size_t kMaxTranslationUnits = 6000;

// Answers a decoded request whose command is "status" or "translate" on a system that has the
// facility. Makes one status query and, for a valid "translate", one translation.
Output translationFlow(const Input& input, TranslationFacility& facility);

}  // namespace glossbridge
