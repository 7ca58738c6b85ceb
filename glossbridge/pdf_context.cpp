#include "glossbridge/pdf_context.h"

#include "common/utf16.h"
#include "glossbridge/trim.h"

#include <algorithm>

namespace glossbridge::PDFContext {
namespace {

enum class ReadEnd { complete, failed, tooLarge };

// Gathers standard input in chunks, refusing it as soon as one more chunk would pass the
// limit; the rest of the input then stays unread.
ReadEnd readInput(StandardStreams& streams, std::string& buffer) {
  // Reserved address space is not touched until bytes arrive, so a small input costs little,
  // and the buffer never moves while it grows.
  buffer.reserve(kMaxInputBytes);
  std::string chunk;
  while (true) {
    if (!streams.readInput(chunk, kReadChunkBytes))
      return ReadEnd::failed;
    if (chunk.empty())
      return ReadEnd::complete;
    if (buffer.size() + chunk.size() > kMaxInputBytes)
      return ReadEnd::tooLarge;
    buffer += chunk;
  }
}

std::string pageHeading(int pageNumber) {
  return "第 " + std::to_string(pageNumber) + " 页\n";
}

}  // namespace

PDFContextOutput read(StandardStreams& streams, PdfLibrary& library) {
  std::string buffer;
  switch (readInput(streams, buffer)) {
    case ReadEnd::complete:
      break;
    case ReadEnd::failed:
      return PDFContextOutput::failure(kInvalidPdf);
    case ReadEnd::tooLarge:
      return PDFContextOutput::failure(kFileTooLarge);
  }

  const std::unique_ptr<PdfDocument> document = library.open(buffer);
  if (!document)
    return PDFContextOutput::failure(kInvalidPdf);
  if (document->isEncrypted() || document->isLocked())
    return PDFContextOutput::failure(kEncryptedPdf);

  const int pageCount = document->pageCount();
  const bool morePagesThanRead = pageCount > kPageLimit;
  bool truncated = morePagesThanRead;
  std::size_t remaining = kTextBudget;
  std::string result;
  for (int index = 0; index < std::min(pageCount, kPageLimit); ++index) {
    const std::optional<std::string> text = document->pageText(index);
    const std::string_view trimmed = text ? trimWhitespaceAndNewlines(*text) : std::string_view();
    if (trimmed.empty())
      continue;
    std::string block = result.empty() ? std::string() : std::string("\n\n");
    block += pageHeading(index + 1);
    block += trimmed;
    const std::size_t length = common::utf16Length(block);
    if (remaining < length) {
      // A high surrogate cut from its partner becomes U+FFFD.
      result += common::utf16Prefix(block, remaining);
      truncated = true;
      break;
    }
    result += block;
    remaining -= length;
  }

  if (result.empty())
    return PDFContextOutput::failure(morePagesThanRead ? kEmptyPdfSample : kEmptyPdf);
  return PDFContextOutput::sample(std::move(result), truncated);
}

}  // namespace glossbridge::PDFContext
