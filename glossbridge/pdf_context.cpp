#include "glossbridge/pdf_context.h"

#include "common/utf16.h"
#include "glossbridge/trim.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace glossbridge::PDFContext {
namespace {

enum class ReadEnd { complete, failed, tooLarge };

// The input: room for the limit plus one chunk, allocated once and left uninitialised, so
// that only the pages the bytes land on are ever touched and nothing is copied twice.
struct InputBuffer {
  std::unique_ptr<char[]> bytes{new char[kMaxInputBytes + kReadChunkBytes]};
  std::size_t size = 0;

  std::string_view view() const { return {bytes.get(), size}; }
};

// Gathers standard input in chunks, refusing it as soon as one more chunk would pass the
// limit; the rest of the input then stays unread. Each chunk lands just past the bytes kept
// so far and counts only once it is accepted.
ReadEnd readInput(StandardStreams& streams, InputBuffer& buffer) {
  while (true) {
    const std::optional<std::size_t> got =
        streams.readInput(std::span<char>(buffer.bytes.get() + buffer.size, kReadChunkBytes));
    if (!got)
      return ReadEnd::failed;
    if (*got == 0)
      return ReadEnd::complete;
    if (buffer.size + *got > kMaxInputBytes)
      return ReadEnd::tooLarge;
    buffer.size += *got;
  }
}

std::string pageHeading(int pageNumber) {
  return "第 " + std::to_string(pageNumber) + " 页\n";
}

}  // namespace

PDFContextOutput read(StandardStreams& streams, PdfLibrary& library) {
  InputBuffer buffer;
  switch (readInput(streams, buffer)) {
    case ReadEnd::complete:
      break;
    case ReadEnd::failed:
      return PDFContextOutput::failure(kInvalidPdf);
    case ReadEnd::tooLarge:
      return PDFContextOutput::failure(kFileTooLarge);
  }

  const std::unique_ptr<PdfDocument> document = library.open(buffer.view());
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
