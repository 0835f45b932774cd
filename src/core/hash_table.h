#pragma once
// Hash<T>: a chained map from a 32-bit key to a T* with a fixed bucket count (mask = count - 1). Buckets hold
// the first and last node of their chain; nodes are appended at the chain's end. Iteration runs over the
// buckets from index 0 upward and along each chain, oldest node first. The bucket array is made on the first
// insert; an insert whose bucket array or node the memory manager refuses changes nothing and says so.
#include <cstdint>

#include "core/memory_manager.h"

template <typename T>
class Hash {
 public:
  struct Node {
    Node* m_pPrev;
    Node* m_pNext;
    int32_t m_ID;
    T* m_pObj;
  };
  struct Bucket {
    Node* m_pFirst;
    Node* m_pLast;
  };

  explicit Hash(int buckets = 512) : m_curMask(buckets - 1) {}
  // Frees the nodes only: the held objects are never deleted here, so a table may hold a type that is incomplete
  // where the table is destroyed.
  ~Hash() { FreeNodes<false>(); }
  Hash(const Hash&) = delete;
  Hash& operator=(const Hash&) = delete;

  // False when the memory manager refused the bucket array or the node: the table is as it was.
  bool Insert(int32_t key, T* obj) {
    Bucket* b = BucketOf(key);
    if (b == nullptr) return false;
    auto* n = static_cast<Node*>(MemoryManager::Alloc(sizeof(Node), MX_TAG, true));
    if (n == nullptr) return false;
    n->m_ID = key;
    n->m_pObj = obj;
    n->m_pPrev = b->m_pLast;
    if (b->m_pLast != nullptr)
      b->m_pLast->m_pNext = n;
    else
      b->m_pFirst = n;
    b->m_pLast = n;
    ++m_count;
    return true;
  }

  T* Find(int32_t key) {
    if (m_pBuckets == nullptr) return nullptr;
    for (Node* n = m_pBuckets[key & m_curMask].m_pFirst; n != nullptr; n = n->m_pNext)
      if (n->m_ID == key) return n->m_pObj;
    return nullptr;
  }

  // Removes the first node of the key; false when absent.
  bool Delete(int32_t key) {
    if (m_pBuckets == nullptr) return false;
    Bucket& b = m_pBuckets[key & m_curMask];
    for (Node* n = b.m_pFirst; n != nullptr; n = n->m_pNext) {
      if (n->m_ID != key) continue;
      (n->m_pPrev != nullptr ? n->m_pPrev->m_pNext : b.m_pFirst) = n->m_pNext;
      (n->m_pNext != nullptr ? n->m_pNext->m_pPrev : b.m_pLast) = n->m_pPrev;
      MemoryManager::Free(n);
      --m_count;
      return true;
    }
    return false;
  }

  // Frees every node (deleting the held objects when deleteObjects) and the bucket array.
  void Clear(bool deleteObjects) {
    if (deleteObjects)
      FreeNodes<true>();
    else
      FreeNodes<false>();
  }

  int Count() const { return m_count; }
  uint32_t Mask() const { return static_cast<uint32_t>(m_curMask); }

  // The first node of a key's bucket (null when the bucket is empty).
  Node* BucketFirst(int32_t key) const {
    return m_pBuckets == nullptr ? nullptr : m_pBuckets[key & m_curMask].m_pFirst;
  }

  // Unlinks and frees a node of this table; the object it held is the caller's.
  void Remove(Node* n) {
    Bucket& b = m_pBuckets[n->m_ID & m_curMask];
    (n->m_pPrev != nullptr ? n->m_pPrev->m_pNext : b.m_pFirst) = n->m_pNext;
    (n->m_pNext != nullptr ? n->m_pNext->m_pPrev : b.m_pLast) = n->m_pPrev;
    MemoryManager::Free(n);
    --m_count;
  }

  // Iteration order: the first node, the node after a given one, the last node (null when there is none).
  Node* First() const { return FirstFrom(0); }
  Node* Next(const Node* n) const {
    return n->m_pNext != nullptr ? n->m_pNext : FirstFrom(static_cast<int64_t>(n->m_ID & m_curMask) + 1);
  }
  Node* Last() const {
    if (m_pBuckets == nullptr) return nullptr;
    for (int64_t i = m_curMask; i >= 0; --i)
      if (m_pBuckets[i].m_pLast != nullptr) return m_pBuckets[i].m_pLast;
    return nullptr;
  }

 private:
  template <bool kDeleteObjects>
  void FreeNodes() {
    if (m_pBuckets == nullptr) return;
    for (int i = 0; i <= m_curMask; ++i) {
      for (Node* n = m_pBuckets[i].m_pFirst; n != nullptr;) {
        Node* next = n->m_pNext;
        if constexpr (kDeleteObjects) delete n->m_pObj;
        MemoryManager::Free(n);
        n = next;
      }
    }
    MemoryManager::Free(m_pBuckets);
    m_pBuckets = nullptr;
    m_count = 0;
  }

  Node* FirstFrom(int64_t bucket) const {
    if (m_pBuckets == nullptr) return nullptr;
    for (int64_t i = bucket; i <= m_curMask; ++i)
      if (m_pBuckets[i].m_pFirst != nullptr) return m_pBuckets[i].m_pFirst;
    return nullptr;
  }

  // The key's bucket, the array made first when there is none yet; null when that was refused.
  Bucket* BucketOf(int32_t key) {
    if (m_pBuckets == nullptr)
      m_pBuckets = static_cast<Bucket*>(
          MemoryManager::Alloc(sizeof(Bucket) * static_cast<size_t>(m_curMask + 1), MX_TAG, true));
    return m_pBuckets != nullptr ? &m_pBuckets[key & m_curMask] : nullptr;
  }

  Bucket* m_pBuckets = nullptr;
  int m_curMask;
  int m_count = 0;
};
