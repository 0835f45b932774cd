// Pool pages, free lists and the page map.
#include "core/memory_bucket.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "core/memory_poison.h"

namespace {
// The page map: address >> 17 split into a root index (the upper 15 bits of a 48-bit address space) and a
// leaf index (16 bits). Leaves are made on first need and never freed.
constexpr int kStretchShift = 17;
constexpr uintptr_t kStretch = uintptr_t{1} << kStretchShift;
constexpr int kLeafBits = 16;
constexpr int kRootBits = 48 - kStretchShift - kLeafBits;
using PageLeaf = std::atomic<CBucketBase*>[uintptr_t{1} << kLeafBits];
constinit std::atomic<PageLeaf*> g_pageRoot[uintptr_t{1} << kRootBits] = {};

// Free blocks hold the address of the next free block in their first word. Free blocks are poisoned under
// AddressSanitizer, so the list itself is read and written with checking off.
MX_NO_SANITIZE_ADDRESS void* ReadLink(void* block) {
  void* next;
  std::memcpy(&next, block, sizeof next);
  return next;
}

MX_NO_SANITIZE_ADDRESS void WriteLink(void* block, void* next) { std::memcpy(block, &next, sizeof next); }

// Every page taken, in order: the pages stay reachable from here (the page map holds only their owners).
void** g_pageList = nullptr;
int g_pageListCount = 0;
int g_pageListCapacity = 0;

bool ListPage(void* page) {
  if (g_pageListCount == g_pageListCapacity) {
    const int capacity = g_pageListCapacity == 0 ? 16 : g_pageListCapacity * 2;
    auto* grown = static_cast<void**>(std::realloc(g_pageList, sizeof(void*) * static_cast<size_t>(capacity)));
    if (grown == nullptr) return false;
    g_pageList = grown;
    g_pageListCapacity = capacity;
  }
  g_pageList[g_pageListCount++] = page;
  return true;
}

// Enters every 128 KiB stretch of [start, end) under its owner (called under the memory manager's lock);
// false when the page lies beyond the mapped address space or a leaf cannot be had.
bool MapPage(uintptr_t start, uintptr_t end, CBucketBase* owner) {
  if ((end - 1) >> (kStretchShift + kLeafBits + kRootBits) != 0) return false;
  // Every leaf first, so that a page is either mapped whole or not at all.
  for (uintptr_t a = start; a < end; a += kStretch) {
    std::atomic<PageLeaf*>& root = g_pageRoot[(a >> kStretchShift) >> kLeafBits];
    if (root.load(std::memory_order_acquire) != nullptr) continue;
    auto* leaf = static_cast<PageLeaf*>(std::calloc(1, sizeof(PageLeaf)));
    if (leaf == nullptr) return false;
    root.store(leaf, std::memory_order_release);
  }
  for (uintptr_t a = start; a < end; a += kStretch) {
    const uintptr_t stretch = a >> kStretchShift;
    PageLeaf* leaf = g_pageRoot[stretch >> kLeafBits].load(std::memory_order_acquire);
    (*leaf)[stretch & ((uintptr_t{1} << kLeafBits) - 1)].store(owner, std::memory_order_release);
  }
  return true;
}
}  // namespace

void* Bucket_ReadLink(void* block) { return ReadLink(block); }
void Bucket_WriteLink(void* block, void* next) { WriteLink(block, next); }

CBucketBase* Bucket_FindOwner(const void* p) {
  const uintptr_t stretch = reinterpret_cast<uintptr_t>(p) >> kStretchShift;
  if (stretch >> (kLeafBits + kRootBits) != 0) return nullptr;
  PageLeaf* leaf = g_pageRoot[stretch >> kLeafBits].load(std::memory_order_acquire);
  if (leaf == nullptr) return nullptr;
  return (*leaf)[stretch & ((uintptr_t{1} << kLeafBits) - 1)].load(std::memory_order_acquire);
}

void CBucketBase::Init() {
  m_freeList = nullptr;
  m_used = 0;
  m_free = 0;
}

bool CBucketBase::Check() {
  bool ok = true;
  for (void* b = m_freeList; b != nullptr; b = ReadLink(b)) {
    if (Bucket_FindOwner(b) != this) {
      ok = false;
      break;
    }
  }
  return ok;
}

uint32_t CBucketBase::GetSize() { return m_blockSize; }

void CBucketBase::Free(void* p) {
  WriteLink(p, m_freeList);
  MX_POISON(p, m_blockSize);
  m_freeList = p;
  --m_used;
  ++m_free;
}

bool CBucketBase::AddPage() {
  // Pages are aligned to 128 KiB (every page size is a multiple of it), so no stretch of the page map is
  // shared by two pages.
  void* page = std::aligned_alloc(m_blockSize > kStretch ? m_blockSize : kStretch, m_pageSize);
  if (page == nullptr) return false;
  auto start = reinterpret_cast<uintptr_t>(page);
  if (!ListPage(page)) {
    std::free(page);
    return false;
  }
  if (!MapPage(start, start + m_pageSize, this)) {
    --g_pageListCount;
    std::free(page);
    return false;
  }
  // Thread the page's blocks onto the free list in address order.
  auto* bytes = static_cast<unsigned char*>(page);
  uint32_t count = m_pageSize / m_blockSize;
  for (uint32_t i = count; i-- > 0;) {
    WriteLink(bytes + size_t(i) * m_blockSize, m_freeList);
    m_freeList = bytes + size_t(i) * m_blockSize;
  }
  m_free += count;
  MX_POISON(page, m_pageSize);
  return true;
}

void* CBucketBase::Alloc(bool clear) {
  if (m_freeList == nullptr && !AddPage()) return nullptr;
  void* p = m_freeList;
  m_freeList = ReadLink(p);
  MX_UNPOISON(p, m_blockSize);
  ++m_used;
  --m_free;
  if (clear) std::memset(p, 0, m_blockSize);
  return p;
}
