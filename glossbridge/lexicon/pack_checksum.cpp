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

// Four independent lanes over 32-byte stripes, so the multiplications of one lane overlap
// with those of the others instead of waiting on each other.
std::uint64_t packChecksum(const std::byte* data, std::size_t size) {
  std::uint64_t lanes[4] = {kPrime1 ^ size, kPrime2 ^ size, kPrime1 + kPrime2, kPrime1 - size};
  std::size_t offset = 0;
  for (; offset + 32 <= size; offset += 32) {
    std::uint64_t words[4];
    std::memcpy(words, data + offset, 32);
    for (int lane = 0; lane < 4; ++lane)
      lanes[lane] = mix(lanes[lane], words[lane]);
  }
  std::uint64_t state = rotateLeft(lanes[0], 1) + rotateLeft(lanes[1], 7) +
                        rotateLeft(lanes[2], 12) + rotateLeft(lanes[3], 18);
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
