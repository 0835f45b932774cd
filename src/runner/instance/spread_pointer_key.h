#pragma once
// A map key for an object's address whose hash spreads the addresses over all the buckets. The plain pointer
// key hashes the address itself (shifted), which keeps neighbours in neighbouring buckets: records cut one
// after another from chunks placed downwards in memory (the instance pool) then fill some stretches of a
// growing table densely and others not at all, and insertion, lookup and removal wade through long runs.
// Multiplying by the golden-ratio constant scatters any regular spacing. Used by the maps keyed by instance:
// an object's instance-list index and the collision tree's leaf index.
#include <cstdint>

#include "core/hash_map.h"

struct SpreadPointerKey {
  const void* p;  // no initialiser: the map clears its buckets by filling them with zero bytes
  SpreadPointerKey() = default;
  SpreadPointerKey(const void* address) : p(address) {}  // NOLINT: converts from any object pointer
};

inline uint32_t CHashMapCalculateHash(SpreadPointerKey key) {
  const uint64_t product = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key.p)) * kCHashMapInt64Multiplier;
  return CHashMapFinishHash(static_cast<uint32_t>(product >> 32));
}
inline bool CHashMapCompareKeys(SpreadPointerKey a, SpreadPointerKey b) { return a.p == b.p; }
