// The PDF library on Linux: poppler's C++ interface.
#include "glossbridge/platform/pdf_library.h"

#include "common/utf16.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <algorithm>
#include <climits>
#include <string>

namespace glossbridge {
namespace {

// Poppler reports syntax errors of damaged documents through this callback; by default it
// prints them to standard error, which the program must never write to.
void ignorePopplerMessage(const std::string& /*message*/, void* /*closure*/) {}

class PopplerPdfDocument final : public PdfDocument {
 public:
  explicit PopplerPdfDocument(std::unique_ptr<poppler::document> document)
      : document_(std::move(document)) {}

  bool isEncrypted() const override { return document_->is_encrypted(); }
  bool isLocked() const override { return document_->is_locked(); }
  int pageCount() const override { return std::max(document_->pages(), 0); }

  std::optional<std::string> pageText(int index) const override {
    const std::unique_ptr<poppler::page> page(document_->create_page(index));
    if (!page)
      return std::nullopt;
    // Reading order, as pdftotext gives it without -layout or -raw.
    const poppler::ustring text =
        page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout);
    // Poppler's UTF-16 may hold unpaired surrogates; the conversion repairs them.
    return common::fromUtf16(std::u16string(text.begin(), text.end()));
  }

 private:
  std::unique_ptr<poppler::document> document_;
};

class PopplerPdfLibrary final : public PdfLibrary {
 public:
  PopplerPdfLibrary() { poppler::set_debug_error_function(ignorePopplerMessage, nullptr); }

  std::unique_ptr<PdfDocument> open(std::string_view bytes) override {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX))
      return nullptr;
    // The raw-data loader reads the caller's bytes in place, without a copy. A document
    // that needs a password comes back locked rather than missing.
    std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
    if (!document)
      return nullptr;
    return std::make_unique<PopplerPdfDocument>(std::move(document));
  }
};

}  // namespace

std::unique_ptr<PdfLibrary> makePdfLibrary() { return std::make_unique<PopplerPdfLibrary>(); }

}  // namespace glossbridge
