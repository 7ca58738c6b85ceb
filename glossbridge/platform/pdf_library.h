// Port: a PDF library (on macOS PDFKit). Opens a document from bytes in memory and gives the
// plain text of its pages. Calls block for as long as the document demands; none throws,
// none writes to standard output or standard error.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace glossbridge {

class PdfDocument {
 public:
  virtual ~PdfDocument() = default;

  // Whether the document is encrypted (even with an empty password).
  virtual bool isEncrypted() const = 0;
  // Whether the document is locked: encrypted and not opened by the empty password.
  virtual bool isLocked() const = 0;
  // Number of pages, never negative.
  virtual int pageCount() const = 0;
  // Plain text of the page at the 0-based `index` as valid UTF-8 (the library's reading
  // order and line breaks), or nothing when the page or its text is missing.
  virtual std::optional<std::string> pageText(int index) const = 0;
};

class PdfLibrary {
 public:
  virtual ~PdfLibrary() = default;

  // Opens the bytes as a PDF document; nothing when they are not one (an empty buffer
  // included). `bytes` must outlive the document.
  virtual std::unique_ptr<PdfDocument> open(std::string_view bytes) = 0;
};

// The library of the platform the build targets (defined by the backend the build selects).
std::unique_ptr<PdfLibrary> makePdfLibrary();

}  // namespace glossbridge
