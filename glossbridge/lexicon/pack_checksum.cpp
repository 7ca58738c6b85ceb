#include <cstring>

#include "glossbridge/lexicon/pack_format.h"

namespace glossbridge::lexicon {

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;

constexpr std::uint64_t rotateLeft(std::uint64_t value, int bits) {
  return (value << bits) | (value >> (64 - bits));
}

constexpr std::uint64_t mix(std::uint64_t state, std::uint64_t word) {
  return rotateLeft(state ^ (word * kPrime2), 31) * kPrime1;
}

}  // namespace

std::uint64_t packChecksum(const std::byte* data, std::size_t size) {
  std::uint64_t state = kPrime1 ^ size;
  std::size_t offset = 0;
  for (; offset + 8 <= size; offset += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, data + offset, 8);
    state = mix(state, word);
  }
  if (offset < size) {
    std::uint64_t tail = 0;
    std::memcpy(&tail, data + offset, size - offset);
    state = mix(state, tail);
  }
  state ^= state >> 33;
  state *= kPrime2;
  state ^= state >> 29;
  return state;
}

}  // namespace glossbridge::lexicon
