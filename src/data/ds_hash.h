#pragma once
// Hash<T>: a fixed array of buckets, each a doubly linked chain of nodes (oldest first). Buckets are never
// added or removed; the bucket index is the hash AND the mask (bucket count - 1). Iteration runs over buckets
// from index 0 upward and along each chain, which fixes the order every walk of a ds_map follows.
#include <cstdint>

#include "core/memory_manager.h"

template <typename T>
struct HashNode {
  HashNode* m_pPrev;
  HashNode* m_pNext;
  uint32_t m_hash;
  T* m_pObj;
};

template <typename T>
struct HashBucket {
  HashNode<T>* m_pFirst;
  HashNode<T>* m_pLast;
};

template <typename T>
class Hash {
 public:
  explicit Hash(int bucketCount) {
    m_pBuckets = static_cast<HashBucket<T>*>(
        MemoryManager::Alloc(sizeof(HashBucket<T>) * static_cast<size_t>(bucketCount), MX_TAG, true));
    m_mask = bucketCount - 1;
    m_count = 0;
  }
  ~Hash() { MemoryManager::Free(m_pBuckets); }
  Hash(const Hash&) = delete;
  Hash& operator=(const Hash&) = delete;

  int Count() const { return m_count; }
  uint32_t Mask() const { return static_cast<uint32_t>(m_mask); }

  // Appends an entry at the tail of its bucket's chain.
  void Insert(uint32_t hash, T* obj) {
    auto* node = static_cast<HashNode<T>*>(MemoryManager::Alloc(sizeof(HashNode<T>), MX_TAG, true));
    node->m_hash = hash;
    node->m_pObj = obj;
    HashBucket<T>& b = m_pBuckets[hash & Mask()];
    node->m_pPrev = b.m_pLast;
    if (b.m_pLast != nullptr) {
      b.m_pLast->m_pNext = node;
    } else {
      b.m_pFirst = node;
    }
    b.m_pLast = node;
    ++m_count;
  }

  // Unlinks and frees a node of this table; the entry itself is the caller's.
  void Remove(HashNode<T>* node) {
    HashBucket<T>& b = m_pBuckets[node->m_hash & Mask()];
    (node->m_pPrev != nullptr ? node->m_pPrev->m_pNext : b.m_pFirst) = node->m_pNext;
    (node->m_pNext != nullptr ? node->m_pNext->m_pPrev : b.m_pLast) = node->m_pPrev;
    MemoryManager::Free(node);
    --m_count;
  }

  HashNode<T>* BucketFirst(uint32_t hash) const { return m_pBuckets[hash & Mask()].m_pFirst; }

  // Iteration order: the first node, and the node after a given one (null at the end).
  HashNode<T>* First() const { return FirstFrom(0); }
  HashNode<T>* Next(const HashNode<T>* node) const {
    if (node->m_pNext != nullptr) return node->m_pNext;
    return FirstFrom((node->m_hash & Mask()) + 1);
  }
  HashNode<T>* Last() const {
    for (int64_t i = m_mask; i >= 0; --i) {
      if (m_pBuckets[i].m_pLast != nullptr) return m_pBuckets[i].m_pLast;
    }
    return nullptr;
  }

 private:
  HashNode<T>* FirstFrom(uint32_t bucket) const {
    for (int64_t i = bucket; i <= m_mask; ++i) {
      if (m_pBuckets[i].m_pFirst != nullptr) return m_pBuckets[i].m_pFirst;
    }
    return nullptr;
  }

  HashBucket<T>* m_pBuckets;
  int m_mask;
  int m_count;
};
