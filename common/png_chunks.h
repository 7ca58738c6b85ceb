// A structural check of PNG data that decoders skip: every chunk must fit in the bytes given.
// libpng allocates a chunk's declared length before reading it, so a few hundred bytes whose
// text chunk claims 1.6 GB cost 1.6 GB of memory before the decoder notices the data is not
// there. Such files can never decode, so they are refused up front.
#pragma once

#include <cstdint>
#include <span>

namespace common {

// False for PNG data (by its signature) in which a chunk claims more bytes than follow it, or
// that ends before its IEND chunk; true for every other input, PNG or not.
bool pngChunksFit(std::span<const std::uint8_t> bytes);

}  // namespace common
