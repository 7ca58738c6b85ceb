// Program entry of glossbridge: mode selection, reading and checking the request, and the
// writer of the reply documents.
#pragma once

#include "glossbridge/documents.h"
#include "glossbridge/platform/platform.h"

#include <span>
#include <string>

namespace glossbridge {

// Largest translation request accepted, in bytes.
inline constexpr std::size_t kMaxRequestBytes = 50000;

struct Helper {
  // One run: chooses the mode from `arguments` (those after the program name), produces the
  // one reply and writes it to standard output. Every outcome is a reply; the process then
  // exits with status 0.
  static void main(Platform& platform, std::span<const std::string> arguments);

  // Writes the document as compact JSON, without a trailing newline, in one write. Writes
  // nothing when the document cannot be serialised.
  static void emit(StandardStreams& streams, const Output& document);
  static void emit(StandardStreams& streams, const PDFContextOutput& document);
};

}  // namespace glossbridge
