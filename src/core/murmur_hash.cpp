/*
 * Hashes a byte string with MurmurHash3's 32-bit variant: each whole four-byte block is scrambled
 * and folded into the running value, the one to three leftover bytes are folded once more, then
 * the length and a final mix spread every input bit over the result. CalcNameHash applies this to
 * name text.
 */
#include "core/murmur_hash.h"

#include <cstring>

namespace {
// Valid only for 0 < r < 32; the calls here pass 13 or 15.
inline uint32_t Rotl32(uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }

inline uint32_t FinalMix(uint32_t h) {
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}
}  // namespace

uint32_t MurmurHash3_x86_32(const void* key, size_t length, uint32_t seed) {
  const auto* data = static_cast<const uint8_t*>(key);
  const size_t blocks = length / 4;
  constexpr uint32_t c1 = 0xCC9E2D51u;
  constexpr uint32_t c2 = 0x1B873593u;
  uint32_t h = seed;
  for (size_t i = 0; i < blocks; ++i) {
    uint32_t k;
    std::memcpy(&k, data + i * 4, 4);  // little-endian host
    k *= c1;
    k = Rotl32(k, 15);
    k *= c2;
    h ^= k;
    h = Rotl32(h, 13);
    h = h * 5 + 0xE6546B64u;
  }
  const uint8_t* tail = data + blocks * 4;
  uint32_t k = 0;
  // Example: length 7 gives one block and a three-byte tail; case 3 falls through to 2 and 1, so
  // the tail bytes land at shifts 16, 8 and 0.
  switch (length & 3) {
    case 3: k ^= static_cast<uint32_t>(tail[2]) << 16; [[fallthrough]];
    case 2: k ^= static_cast<uint32_t>(tail[1]) << 8; [[fallthrough]];
    case 1:
      k ^= tail[0];
      k *= c1;
      k = Rotl32(k, 15);
      k *= c2;
      h ^= k;
  }
  h ^= static_cast<uint32_t>(length);
  return FinalMix(h);
}

uint32_t CalcNameHash(const char* name) {
  return MurmurHash3_x86_32(name, std::strlen(name), 0) & 0x7FFFFFFFu;
}
