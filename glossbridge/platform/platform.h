// Everything the program asks of its platform, gathered for one run. Production code gets the
// real backends through makePlatform(); tests put substitutes in the same slots.
#pragma once

#include "glossbridge/platform/pdf_library.h"
#include "glossbridge/platform/standard_streams.h"
#include "glossbridge/platform/translation_facility.h"

#include <memory>

namespace glossbridge {

struct Platform {
  std::unique_ptr<StandardStreams> streams;
  std::unique_ptr<TranslationFacility> translation;
  std::unique_ptr<PdfLibrary> pdf;
};

// The real platform of the build: standard streams, translation facility and PDF library.
inline Platform makePlatform() {
  return Platform{makeStandardStreams(), makeTranslationFacility(), makePdfLibrary()};
}

}  // namespace glossbridge
