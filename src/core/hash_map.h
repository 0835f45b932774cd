#pragma once
// The runtime's open-addressing hash map with Robin Hood probing: the slot map of a script object (slot number
// -> value cell), the collector's root sets (object -> the same object), and an object type's event map and
// children map. Integer and 64-bit keys are compared as well as their stored hashes.
// A stored hash of 0 marks an empty bucket; bit 31 of every stored hash is clear. The map doubles once the
// entry count passes 0.6 of the bucket count. Iteration is in bucket order.
#include <cstdint>
#include <cstring>

#include "core/memory_manager.h"
#include "core/murmur_hash.h"

// Integer keys: k * 0x9E3779B1 + 1.
// 64-bit keys (object event maps, (type << 32) | number): k * 0x9E3779B97F4A7C55 modulo 2^64, upper 32 bits,
// + 1.
// Pointer keys: (address >> 8) + 1 in 32 bits. Compared by identity.
// Name keys (const char*): MurmurHash3 of the text, seed 0. Lookup compares the text; insertion compares the
// key pointer, so two copies of one name are two entries (lookup finds the first of them in the probe run).
// The map does not own its name keys: an owner that frees a key removes that key's own entry first
// (DeleteInserted), since Delete by text could take another copy's entry and leave the freed key behind.
// A hash that would be 0 (an empty bucket) is given as 1; lookup and insertion agree on it.
constexpr uint32_t kCHashMapIntMultiplier = 0x9E3779B1u;
constexpr uint64_t kCHashMapInt64Multiplier = 0x9E3779B97F4A7C55ull;
constexpr int kCHashMapPointerShift = 8;

inline uint32_t CHashMapFinishHash(uint32_t h) {
  h &= 0x7FFFFFFFu;
  return h == 0 ? 1u : h;
}
inline uint32_t CHashMapCalculateHash(int key) {
  return CHashMapFinishHash(static_cast<uint32_t>(key) * kCHashMapIntMultiplier + 1u);
}
inline uint32_t CHashMapCalculateHash(unsigned long long key) {
  return CHashMapFinishHash(static_cast<uint32_t>((key * kCHashMapInt64Multiplier) >> 32) + 1u);
}
inline uint32_t CHashMapCalculateHash(const void* key) {
  return CHashMapFinishHash(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key) >> kCHashMapPointerShift) + 1u);
}
inline uint32_t CHashMapCalculateHash(const char* key) { return CHashMapFinishHash(CalcNameHash(key)); }
inline bool CHashMapCompareKeys(int a, int b) { return a == b; }
inline bool CHashMapCompareKeys(unsigned long long a, unsigned long long b) { return a == b; }
inline bool CHashMapCompareKeys(const void* a, const void* b) { return a == b; }
inline bool CHashMapCompareKeys(const char* a, const char* b) { return std::strcmp(a, b) == 0; }
// The key test of insertion: the lookup test, except that names compare by pointer.
template <typename K>
inline bool CHashMapSameInsertedKey(K a, K b) { return CHashMapCompareKeys(a, b); }
inline bool CHashMapSameInsertedKey(const char* a, const char* b) { return a == b; }

// K: key, V: value, I: log2 of the bucket count at construction (3 gives 8 buckets, 4 gives 16).
template <typename K, typename V, int I>
class CHashMap {
 public:
  struct Element {
    V v;
    K k;
    uint32_t hash;
  };

  CHashMap() { Init(1 << I); }
  ~CHashMap() { MemoryManager::Free(m_elements); }
  CHashMap(const CHashMap&) = delete;
  CHashMap& operator=(const CHashMap&) = delete;
  static void* operator new(size_t size) { return MemoryManager::Alloc(size, MX_TAG, true); }
  static void operator delete(void* p) { MemoryManager::Free(p); }

  // The bucket count (kept while the map holds no bucket array).
  int Size() const { return m_curSize; }
  int Count() const { return m_numUsed; }
  Element* Elements() { return m_elements; }
  bool Used(int i) const { return m_elements != nullptr && m_elements[i].hash != 0; }
  bool HasBuckets() const { return m_elements != nullptr; }

  // Distance of the entry in bucket i from its home bucket.
  int ProbeDistance(int i) const {
    return (m_curSize + i - static_cast<int>(m_elements[i].hash & static_cast<uint32_t>(m_curMask))) & m_curMask;
  }

  // Bucket index of a key, or -1.
  int FindIndex(K key) const {
    if (m_elements == nullptr) return -1;
    uint32_t h = CHashMapCalculateHash(key);
    int i = static_cast<int>(h & static_cast<uint32_t>(m_curMask));
    for (int d = 0; m_elements[i].hash != 0; ++d) {
      if (m_elements[i].hash == h && CHashMapCompareKeys(m_elements[i].k, key)) return i;
      if (d > ProbeDistance(i)) return -1;
      i = (i + 1) & m_curMask;
    }
    return -1;
  }

  V* Find(K key) {
    int i = FindIndex(key);
    return i < 0 ? nullptr : &m_elements[i].v;
  }

  // Inserts or replaces; growing first when the count has passed the threshold.
  void Insert(K key, V value) {
    if (m_elements == nullptr) Init(m_curSize);
    if (m_numUsed > m_growThreshold) Grow();
    ++m_numUsed;
    Element carried{value, key, CHashMapCalculateHash(key)};
    int i = static_cast<int>(carried.hash & static_cast<uint32_t>(m_curMask));
    int d = 0;
    while (m_elements[i].hash != 0) {
      int e = ProbeDistance(i);
      if (e < d) {
        Element t = m_elements[i];
        m_elements[i] = carried;
        carried = t;
        d = e;
      } else if (m_elements[i].hash == carried.hash && e == d && CHashMapSameInsertedKey(m_elements[i].k, carried.k)) {
        m_elements[i].v = carried.v;
        --m_numUsed;
        return;
      }
      i = (i + 1) & m_curMask;
      ++d;
    }
    m_elements[i] = carried;
  }

  // Makes room for `count` entries in all: the bucket count doubles until inserting them one by one would
  // not grow the map, so that it ends with the bucket count (and so the bucket order) those inserts would
  // have given it, having rehashed at most once instead of at every doubling.
  void Reserve(int count) {
    int size = m_curSize;
    while (count - 1 > static_cast<int>(static_cast<float>(size) * 0.6f) && size < (1 << 30)) size *= 2;
    if (size == m_curSize) return;
    if (m_elements == nullptr) {
      m_curSize = size;
      return;
    }
    Rehash(size);
  }

  // Bucket index of the entry inserted with this very key (a name key: this pointer, not a copy of its text),
  // or -1. It never reads the text of another entry's key.
  int FindInsertedIndex(K key) const {
    if (m_elements == nullptr) return -1;
    uint32_t h = CHashMapCalculateHash(key);
    int i = static_cast<int>(h & static_cast<uint32_t>(m_curMask));
    for (int d = 0; m_elements[i].hash != 0; ++d) {
      if (m_elements[i].hash == h && CHashMapSameInsertedKey(m_elements[i].k, key)) return i;
      if (d > ProbeDistance(i)) return -1;
      i = (i + 1) & m_curMask;
    }
    return -1;
  }

  // Removes a key: the following entries of the probe run move back one bucket. False when absent.
  bool Delete(K key) { return RemoveAt(FindIndex(key)); }

  // Removes the entry inserted with this very key, as Insert tells keys apart: of several names of one text,
  // only the one whose key is this pointer (whose owner is about to free it). False when absent.
  bool DeleteInserted(K key) { return RemoveAt(FindInsertedIndex(key)); }

  // Empties bucket i and moves the following entries of its probe run back one bucket. False for -1.
  bool RemoveAt(int i) {
    if (i < 0) return false;
    for (;;) {
      int next = (i + 1) & m_curMask;
      if (m_elements[next].hash == 0 || ProbeDistance(next) == 0) break;
      m_elements[i] = m_elements[next];
      i = next;
    }
    std::memset(&m_elements[i], 0, sizeof(Element));
    --m_numUsed;
    return true;
  }

  // Empties bucket i without moving the others (used while every entry is being dropped).
  void ClearBucket(int i) {
    std::memset(&m_elements[i], 0, sizeof(Element));
    --m_numUsed;
  }

  // Empties the map, keeping its bucket count.
  void Clear() {
    if (m_elements != nullptr) std::memset(m_elements, 0, sizeof(Element) * static_cast<size_t>(m_curSize));
    m_numUsed = 0;
  }

  // Frees the bucket array. A map without buckets finds nothing, deletes nothing and makes a new array of
  // its bucket count on the next insert.
  void FreeBuckets() {
    MemoryManager::Free(m_elements);
    m_elements = nullptr;
    m_numUsed = 0;
  }
  // Replaces the bucket array by a new, empty one of the current bucket count.
  void NewBuckets() {
    MemoryManager::Free(m_elements);
    Init(m_curSize);
    m_numUsed = 0;
  }

 private:
  void Init(int size) {
    m_curSize = size;
    m_curMask = size - 1;
    m_growThreshold = static_cast<int>(static_cast<float>(size) * 0.6f);
    m_elements = static_cast<Element*>(
        MemoryManager::Alloc(sizeof(Element) * static_cast<size_t>(size), MX_TAG, true));
  }

  void Grow() { Rehash(m_curSize * 2); }

  // Moves every entry into a new bucket array of `size` buckets.
  void Rehash(int size) {
    Element* old = m_elements;
    int oldSize = m_curSize;
    Init(size);
    m_numUsed = 0;
    for (int i = 0; i < oldSize; ++i)
      if (old[i].hash != 0) Insert(old[i].k, old[i].v);
    MemoryManager::Free(old);
  }

  int m_curSize = 0;
  int m_numUsed = 0;
  int m_curMask = 0;
  int m_growThreshold = 0;
  Element* m_elements = nullptr;
};
