// glossbridge's PDF sample on arbitrary bytes: a code, or at most 4000 UTF-16 code units of
// valid UTF-8 text, never a crash or a read past what was given.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "common/json.h"
#include "common/utf16.h"
#include "fuzz/memory_streams.h"
#include "glossbridge/helper.h"
#include "glossbridge/pdf_context.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::unique_ptr<glossbridge::PdfLibrary> library = glossbridge::makePdfLibrary();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  fuzzing::MemoryStreams streams(input, glossbridge::PDFContext::kReadChunkBytes);
  const auto sample = glossbridge::PDFContext::read(streams, *library);

  if (sample.code.has_value() == sample.text.has_value())
    std::abort();  // a code or a text, never both or neither
  if (sample.text && common::utf16Length(*sample.text) > glossbridge::PDFContext::kTextBudget)
    std::abort();
  // The reply must be writable: the writer refuses text that is not UTF-8.
  glossbridge::Helper::emit(streams, sample);
  if (streams.writes() != 1 || !common::parseJson(streams.output()))
    std::abort();
  return 0;
}
