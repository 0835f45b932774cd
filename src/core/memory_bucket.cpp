// Pool pages, free lists and the sorted page table.
#include "core/memory_bucket.h"

#include <cstdlib>
#include <cstring>

#include "core/memory_poison.h"

BucketPage* g_pages = nullptr;
int g_bucketNumPages = 0;

namespace {
int g_pageCapacity = 0;

// Free blocks hold the address of the next free block in their first word. Free blocks are poisoned under
// AddressSanitizer, so the list itself is read and written with checking off.
MX_NO_SANITIZE_ADDRESS void* ReadLink(void* block) {
  void* next;
  std::memcpy(&next, block, sizeof next);
  return next;
}

MX_NO_SANITIZE_ADDRESS void WriteLink(void* block, void* next) { std::memcpy(block, &next, sizeof next); }

// Inserts a page at its sorted position; false when the table cannot grow.
bool InsertPage(uintptr_t start, uintptr_t end, CBucketBase* owner) {
  if (g_bucketNumPages == g_pageCapacity) {
    int capacity = g_pageCapacity == 0 ? 16 : g_pageCapacity + g_pageCapacity / 2;
    auto* grown = static_cast<BucketPage*>(std::realloc(g_pages, sizeof(BucketPage) * capacity));
    if (grown == nullptr) return false;
    g_pages = grown;
    g_pageCapacity = capacity;
  }
  int at = g_bucketNumPages;
  while (at > 0 && g_pages[at - 1].start > start) --at;
  std::memmove(&g_pages[at + 1], &g_pages[at], sizeof(BucketPage) * (g_bucketNumPages - at));
  g_pages[at] = BucketPage{start, end, owner};
  ++g_bucketNumPages;
  return true;
}
}  // namespace

CBucketBase* Bucket_FindOwner(const void* p) {
  uintptr_t a = reinterpret_cast<uintptr_t>(p);
  int lo = 0, hi = g_bucketNumPages;
  while (lo < hi) {  // first page whose end lies past a
    int mid = lo + (hi - lo) / 2;
    if (g_pages[mid].end <= a)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo < g_bucketNumPages && g_pages[lo].start <= a) return g_pages[lo].owner;
  return nullptr;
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
  void* page = std::aligned_alloc(m_blockSize, m_pageSize);
  if (page == nullptr) return false;
  auto start = reinterpret_cast<uintptr_t>(page);
  if (!InsertPage(start, start + m_pageSize, this)) {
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
