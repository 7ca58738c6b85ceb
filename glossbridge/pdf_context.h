// PDF-text mode: a bounded sample of the text of the PDF document on standard input.
#pragma once

#include "glossbridge/documents.h"
#include "glossbridge/platform/pdf_library.h"
#include "glossbridge/platform/standard_streams.h"

#include <cstddef>

namespace glossbridge {

namespace PDFContext {

inline constexpr std::size_t kReadChunkBytes = 65536;
inline constexpr std::size_t kMaxInputBytes = 8388608;
inline constexpr int kPageLimit = 20;
inline constexpr std::size_t kTextBudget = 4000;  // UTF-16 code units, headings included

// Reads the document from standard input and returns the text of at most its first 20 pages,
// each under the heading "第 N 页", at most 4000 UTF-16 code units in all, or a code.
PDFContextOutput read(StandardStreams& streams, PdfLibrary& library);

}  // namespace PDFContext

}  // namespace glossbridge
