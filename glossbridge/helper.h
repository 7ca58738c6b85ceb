// Program entry of glossbridge: mode selection, reading and checking the request, and the
// writer of the reply documents.
#pragma once

#include "glossbridge/documents.h"
#include "glossbridge/platform/platform.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace glossbridge {

// Largest translation request accepted, in bytes.
inline constexpr std::size_t kMaxRequestBytes = 50000;

struct Helper {
  // One run: chooses the mode from `arguments` (those after the program name), produces the
  // one reply and writes it to standard output. Never throws; the process then exits with 0.
  static void main(Platform& platform, std::span<const std::string> arguments);

  // Writes the document as compact JSON, without a trailing newline, in one write. Writes
  // nothing when the document cannot be serialised.
  static void emit(StandardStreams& streams, const Output& document);
  static void emit(StandardStreams& streams, const PDFContextOutput& document);
};

// The request decoded from its JSON bytes, or nothing when they do not form an `Input`.
std::optional<Input> decodeInput(std::string_view bytes);

}  // namespace glossbridge
