// The runtime's allocator: size-class pools for small blocks, tagged heap blocks for everything else.
//
// Heap block layout (32-byte header in front of the caller's pointer, which stays 16-byte aligned):
//   +0  8 bytes  zero
//   +8  32 bits  requested size
//   +12 32 bits  0xDEADC0DE
//   +16 32 bits  0xBAADB00B
//   +20 12 bytes zero
// Aligned blocks are carved from a heap block; when the aligned address moved, the two words below it hold
// 0x1234ABCD and (aligned address - raw pointer) with bit 31 set.
#include "core/memory_manager.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "core/console.h"
#include "core/memory_bucket.h"
#include "core/memory_poison.h"
#include "core/mutex.h"

int64_t MemoryManager::m_Total = 0;
int64_t MemoryManager::m_InUse = 0;
int32_t MemoryManager::m_StandardCount = 0;
int32_t MemoryManager::m_StandardSize = 0;

MMErrorHandlerFn g_MMErrorHandler = nullptr;

namespace {
constexpr size_t kHeaderSize = 32;
constexpr uint32_t kTagA = 0xDEADC0DE;
constexpr uint32_t kTagB = 0xBAADB00B;
constexpr uint32_t kAlignMarker = 0x1234ABCD;
constexpr uint32_t kAlignFlag = 0x80000000u;
// The header records sizes in 31 bits; larger requests cannot be described and are refused.
constexpr size_t kMaxHeapSize = kMemoryManagerLargestBlock;
static_assert(kMaxHeapSize == 0x7FFFFFFFu - kHeaderSize);

// Pools in class order; the last serves exactly 16384 bytes. Constant-initialised, so they work for
// allocations made by other static initialisers and during process exit.
constinit CBucket<8, 131072, true> g_bucket8;
constinit CBucket<16, 262144, true> g_bucket16;
constinit CBucket<32, 262144, true> g_bucket32;
constinit CBucket<64, 524288, true> g_bucket64;
constinit CBucket<128, 524288, true> g_bucket128;
constinit CBucket<256, 1048576, true> g_bucket256;
constinit CBucket<512, 2097152, true> g_bucket512;
constinit CBucket<16384, 262144, true> g_bucket16384;

CBucketBase* const g_buckets[] = {&g_bucket8,   &g_bucket16,  &g_bucket32,  &g_bucket64,
                                  &g_bucket128, &g_bucket256, &g_bucket512, &g_bucket16384};

// Set once every pool has been emptied for use (under the mutex); read without it by the thread stocks.
std::atomic<bool> g_bucketsReady{false};
// Requests above this many bytes are refused; 0 means no limit (set only by tests).
std::atomic<size_t> g_refusalLimit{0};

bool RefusedForTests(size_t size) {
  const size_t limit = g_refusalLimit.load(std::memory_order_relaxed);
  return limit != 0 && size > limit;
}
int64_t g_frameCount = 0;

// The memory manager's recursive lock ("MemoryManagerMutex"): created by whichever operation comes first,
// in storage that is never destroyed.
Mutex* MemoryMutex() {
  static ProcessLifetimeMutex s_lock;
  static Mutex* const m = s_lock.Make("MemoryManagerMutex");
  return m;
}

CBucketBase* PoolForSize(size_t size) {
  if (!bucketsShouldInit) return nullptr;
  if (!g_bucketsReady.load(std::memory_order_relaxed)) {
    for (CBucketBase* b : g_buckets) b->Init();
    g_bucketsReady.store(true, std::memory_order_release);
  }
  if (size <= 8) return &g_bucket8;
  if (size <= 16) return &g_bucket16;
  if (size <= 32) return &g_bucket32;
  if (size <= 64) return &g_bucket64;
  if (size <= 128) return &g_bucket128;
  if (size <= 256) return &g_bucket256;
  if (size <= 512) return &g_bucket512;
  if (size == 16384) return &g_bucket16384;
  return nullptr;
}

// Sizes for which PoolForSize never gives a pool: always heap blocks.
bool HeapOnlySize(size_t size) { return size > 512 && size != 16384; }

uint32_t ReadWord(const unsigned char* at) {
  uint32_t w;
  std::memcpy(&w, at, sizeof w);
  return w;
}

// Reads a word in front of a pointer of unknown origin: byte by byte (no alignment assumed) and with
// AddressSanitizer's checking off, since the bytes may lie outside any live block.
MX_NO_SANITIZE_ADDRESS uint32_t PeekWord(const unsigned char* at) {
  uint32_t w = 0;
  for (int i = 3; i >= 0; --i) w = (w << 8) | at[i];
  return w;
}

void WriteWord(unsigned char* at, uint32_t w) { std::memcpy(at, &w, sizeof w); }

// Tests the tags in front of a pointer that is not a pool block.
bool IsHeapBlock(const void* p) {
  auto* h = static_cast<const unsigned char*>(p) - kHeaderSize;
  return PeekWord(h + 12) == kTagA && PeekWord(h + 16) == kTagB;
}

uint32_t HeapSize(const void* p) {
  return ReadWord(static_cast<const unsigned char*>(p) - kHeaderSize + 8) & 0x7FFFFFFFu;
}

// The raw heap pointer behind an aligned block, or null when p is not one.
void* AlignedRaw(const void* p) {
  auto* at = static_cast<const unsigned char*>(p);
  if (PeekWord(at - 8) != kAlignMarker) return nullptr;
  uint32_t word = PeekWord(at - 4);
  if ((word & kAlignFlag) == 0) return nullptr;
  uintptr_t offset = word & ~kAlignFlag;
  if (offset == 0 || offset > reinterpret_cast<uintptr_t>(p)) return nullptr;
  void* raw = const_cast<unsigned char*>(at - offset);
  if (Bucket_FindOwner(raw) != nullptr || !IsHeapBlock(raw)) return nullptr;
  return raw;
}

void* HeapAlloc(size_t size, bool clear) {
  if (size > kMaxHeapSize) return nullptr;
  auto* h = static_cast<unsigned char*>(std::malloc(size + kHeaderSize));
  if (h == nullptr) return nullptr;
  std::memset(h, 0, kHeaderSize);
  WriteWord(h + 8, static_cast<uint32_t>(size));
  WriteWord(h + 12, kTagA);
  WriteWord(h + 16, kTagB);
  MemoryManager::m_Total += static_cast<int64_t>(size);
  MemoryManager::m_InUse += static_cast<int64_t>(size);
  MemoryManager::m_StandardCount += 1;
  MemoryManager::m_StandardSize = static_cast<int32_t>(static_cast<uint32_t>(MemoryManager::m_StandardSize) + static_cast<uint32_t>(size));
  unsigned char* p = h + kHeaderSize;
  if (clear) std::memset(p, 0, size);
  return p;
}

void HeapFree(void* p) {
  auto* h = static_cast<unsigned char*>(p) - kHeaderSize;
  uint32_t size = HeapSize(p);
  MemoryManager::m_Total -= size;
  MemoryManager::m_InUse -= size;
  MemoryManager::m_StandardCount -= 1;
  MemoryManager::m_StandardSize = static_cast<int32_t>(static_cast<uint32_t>(MemoryManager::m_StandardSize) - size);
  WriteWord(h + 12, 0);  // a stale pointer must not look like a live block
  WriteWord(h + 16, 0);
  std::free(h);
}

// Adds a heap block's change of size to the statistics (under the mutex).
void CountHeapResize(uint32_t oldSize, size_t newSize) {
  const int64_t delta = static_cast<int64_t>(newSize) - oldSize;
  MemoryManager::m_Total += delta;
  MemoryManager::m_InUse += delta;
  MemoryManager::m_StandardSize = static_cast<int32_t>(static_cast<uint32_t>(MemoryManager::m_StandardSize) -
                                                       oldSize + static_cast<uint32_t>(newSize));
}

// Grows a heap block to `size` bytes through the system's realloc, which extends the block in place when the
// space behind it is free and so saves the copy. The tags are cleared while the block is resized, so that a
// block the system moves leaves no live-looking header behind. Null (with the block unchanged) on failure.
// Called without the mutex: the block belongs to the caller, and the statistics are updated by the caller.
unsigned char* HeapResize(void* p, size_t size) {
  if (size > kMaxHeapSize) return nullptr;
  auto* h = static_cast<unsigned char*>(p) - kHeaderSize;
  WriteWord(h + 12, 0);
  WriteWord(h + 16, 0);
  auto* grown = static_cast<unsigned char*>(std::realloc(h, size + kHeaderSize));
  unsigned char* block = grown != nullptr ? grown : h;  // a failed realloc leaves the old block as it was
  if (grown != nullptr) WriteWord(grown + 8, static_cast<uint32_t>(size));
  WriteWord(block + 12, kTagA);
  WriteWord(block + 16, kTagB);
  return grown != nullptr ? grown + kHeaderSize : nullptr;
}

// A pool block, else a heap block; null when neither can be had. Called under the mutex.
void* AllocLocked(size_t size, bool clear) {
  if (CBucketBase* pool = PoolForSize(size)) {
    if (void* p = pool->Alloc(clear)) return p;
  }
  return HeapAlloc(size, clear);
}

// Reports a request that could not be served to the installed handler (outside the lock).
void ReportFailure(size_t size) {
  MMErrorHandlerFn handler = g_MMErrorHandler;
  if (handler == nullptr) return;
  char message[128];
  std::snprintf(message, sizeof message, "Memory allocation failed: Attempting to allocate %llu bytes\n",
                static_cast<unsigned long long>(size));
  handler(message);
}

// A thread's own stock of free blocks of the pools up to 512 bytes: allocations and frees of those sizes
// take no lock while the stock lasts, or has room. A block in a stock counts as used by its pool, and a
// free block in a stock is poisoned like one on a pool's free list. The stock goes back to the pools when the
// thread ends; later calls of that thread take the lock.
constexpr int kStockClasses = 7;  // 8, 16, 32, 64, 128, 256 and 512 bytes
constexpr size_t kStockBlockLimit = 512;
constexpr int32_t kStockLimit = 256;  // blocks of one class a thread keeps
constexpr int32_t kStockRefill = 32;  // blocks taken from a pool at once

struct ThreadStock {
  void* head[kStockClasses];
  int32_t count[kStockClasses];
  bool registered;  // the return at thread end is set up
  bool closed;      // the thread is ending: the stock went back
};
constinit thread_local ThreadStock t_stock{};

int StockClass(size_t size) {
  int c = 0;
  for (size_t s = 8; s < size; s <<= 1) ++c;
  return c;
}
uint32_t StockBlockSize(int c) { return 8u << c; }
// The stock class of a pool, or -1.
int StockClassOf(const CBucketBase* pool) {
  for (int c = 0; c < kStockClasses; ++c)
    if (g_buckets[c] == pool) return c;
  return -1;
}

void* StockPop(ThreadStock& stock, int c, bool clear) {
  void* p = stock.head[c];
  stock.head[c] = Bucket_ReadLink(p);
  --stock.count[c];
  MX_UNPOISON(p, StockBlockSize(c));
  if (clear) std::memset(p, 0, StockBlockSize(c));
  return p;
}
void StockPush(ThreadStock& stock, int c, void* p) {
  Bucket_WriteLink(p, stock.head[c]);
  MX_POISON(p, StockBlockSize(c));
  stock.head[c] = p;
  ++stock.count[c];
}
// Hands `n` blocks of a class back to its pool (under the mutex).
void StockReturn(ThreadStock& stock, int c, int32_t n) {
  for (; n > 0 && stock.head[c] != nullptr; --n) {
    void* p = stock.head[c];
    stock.head[c] = Bucket_ReadLink(p);
    --stock.count[c];
    g_buckets[c]->Free(p);
  }
}

// Gives the stock back to the pools when its thread ends.
struct ThreadStockReturn {
  ThreadStockReturn() { t_stock.registered = true; }
  ~ThreadStockReturn() {
    MutexLock lock(MemoryMutex());
    for (int c = 0; c < kStockClasses; ++c) {
      // Reversed first, so that the block the thread would have handed out next is on the pool's top.
      void* reversed = nullptr;
      for (void* p = t_stock.head[c]; p != nullptr;) {
        void* next = Bucket_ReadLink(p);
        Bucket_WriteLink(p, reversed);
        reversed = p;
        p = next;
      }
      t_stock.head[c] = reversed;
      StockReturn(t_stock, c, t_stock.count[c]);
    }
    t_stock.closed = true;
  }
  void Touch() {}
};
thread_local ThreadStockReturn t_stockReturn;

// The stock, or null once the thread's stock has gone back (or the pools are not in use yet).
ThreadStock* Stock() {
  ThreadStock& stock = t_stock;
  if (stock.closed) return nullptr;
  if (!stock.registered) t_stockReturn.Touch();
  return &stock;
}

// Fills an empty stock of a class from its pool; false when the pool has nothing to give.
bool StockRefill(ThreadStock& stock, int c) {
  MutexLock lock(MemoryMutex());
  CBucketBase* pool = PoolForSize(StockBlockSize(c));
  if (pool == nullptr) return false;
  // The pool's most recently freed block ends on top, as the pool itself would hand it out next.
  void* taken[kStockRefill];
  int32_t n = 0;
  while (n < kStockRefill && (taken[n] = pool->Alloc(false)) != nullptr) ++n;
  while (n > 0) StockPush(stock, c, taken[--n]);
  return stock.head[c] != nullptr;
}

// Frees any pointer under the mutex.
void FreeLocked(void* p) {
  if (CBucketBase* pool = Bucket_FindOwner(p)) {
    pool->Free(p);
  } else if (IsHeapBlock(p)) {
    HeapFree(p);
  } else if (void* raw = AlignedRaw(p)) {
    HeapFree(raw);
  } else {
    std::free(p);
  }
}
}  // namespace

namespace {
// Heap blocks below this size come from the process heap rather than from mappings of their own, and the
// heap keeps up to kHeapKeptFree bytes of freed memory at its end. Left to itself, the system allocator
// starts far lower and raises both only as large blocks are freed, unmapping a freed large block and handing
// freed memory at the heap's end back at once until then: a structure that is built, freed and built again
// (a path or a table of some hundred kilobytes grown step by step) gets fresh pages every time, and faulting
// them in costs more than all the work done on them. These are the limits the system allocator would rise to.
constexpr int kHeapOnlyBelow = 32 << 20;
constexpr int kHeapKeptFree = 64 << 20;
}  // namespace

void MemoryManager::Init() {
  MutexLock lock(MemoryMutex());
  bucketsShouldInit = true;
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, kHeapOnlyBelow);
  mallopt(M_TRIM_THRESHOLD, kHeapKeptFree);
#endif
}

void* MemoryManager::Alloc(size_t size, const char* /*file*/, int /*line*/, bool clear) {
  if (size == 0) return nullptr;
  if (RefusedForTests(size)) {
    ReportFailure(size);
    return nullptr;
  }
  if (size <= kStockBlockLimit && g_bucketsReady.load(std::memory_order_acquire)) {
    if (ThreadStock* stock = Stock()) {
      const int c = StockClass(size);
      if (stock->head[c] != nullptr || StockRefill(*stock, c)) return StockPop(*stock, c, clear);
    }
  }
  void* p;
  {
    MutexLock lock(MemoryMutex());
    p = AllocLocked(size, clear);
  }
  if (p == nullptr) ReportFailure(size);
  return p;
}

void* MemoryManager::AllocAligned(size_t size, int alignment, const char* /*file*/, int /*line*/, bool clear) {
  if (size == 0 || alignment <= 0 || (alignment & (alignment - 1)) != 0) return nullptr;
  size_t total = size + static_cast<size_t>(alignment) - 1;
  void* raw;
  if (RefusedForTests(size)) {
    ReportFailure(size);
    return nullptr;
  }
  {
    // The raw block is always a heap block, so that Free recognises the aligned block by its raw block.
    MutexLock lock(MemoryMutex());
    raw = total < size ? nullptr : HeapAlloc(total, false);
  }
  if (raw == nullptr) {
    ReportFailure(total < size ? size : total);
    return nullptr;
  }
  auto base = reinterpret_cast<uintptr_t>(raw);
  uintptr_t aligned = (base + static_cast<uintptr_t>(alignment) - 1) & ~(static_cast<uintptr_t>(alignment) - 1);
  auto* p = reinterpret_cast<unsigned char*>(aligned);
  if (aligned != base) {
    // Heap pointers are 16-byte aligned, so a moved address lies at least 16 bytes in: the gap is zeroed so
    // that no stray bytes can read as header tags, then the marker words go just below the address.
    std::memset(raw, 0, aligned - base);
    WriteWord(p - 8, kAlignMarker);
    WriteWord(p - 4, static_cast<uint32_t>(aligned - base) | kAlignFlag);
  }
  if (clear) std::memset(p, 0, size);
  return p;
}

void* MemoryManager::ReAlloc(void* p, size_t size, const char* file, int line, bool /*clear*/) {
  if (p == nullptr) return size == 0 ? nullptr : Alloc(size, file, line, true);
  // The block belongs to the caller, and the page map and the heap header are read without the lock.
  size_t capacity;
  bool heap = false;
  if (CBucketBase* pool = Bucket_FindOwner(p)) {
    capacity = pool->GetSize();
  } else if (IsHeapBlock(p)) {
    capacity = HeapSize(p);
    heap = true;
  } else if (void* raw = AlignedRaw(p)) {
    capacity = HeapSize(raw) - (static_cast<unsigned char*>(p) - static_cast<unsigned char*>(raw));
  } else {
    dbg_csol->Output("Why are we reallocing a block that we didn't alloc?!\n");
    std::abort();
  }
  if (capacity >= size) return p;
  // The grown block is zero beyond the old contents, up to its whole capacity; the part that holds the old
  // contents is not cleared first.
  if (heap && HeapOnlySize(size)) {
    // A heap block that stays one (no pool serves the new size) is resized by the system, in place where the
    // space behind it is free.
    unsigned char* grown = RefusedForTests(size) ? nullptr : HeapResize(p, size);
    if (grown == nullptr) {
      ReportFailure(size);
      return nullptr;  // the old block stays valid
    }
    {
      MutexLock lock(MemoryMutex());
      CountHeapResize(static_cast<uint32_t>(capacity), size);
    }
    std::memset(grown + capacity, 0, size - capacity);
    return grown;
  }
  void* grown = Alloc(size, file, line, false);
  if (grown == nullptr) return nullptr;  // reported; the old block stays valid
  CBucketBase* pool = Bucket_FindOwner(grown);
  const size_t grownCapacity = pool != nullptr ? pool->GetSize() : size;
  std::memcpy(grown, p, capacity);
  std::memset(static_cast<unsigned char*>(grown) + capacity, 0, grownCapacity - capacity);
  Free(p);
  return grown;
}

void MemoryManager_SetRefusalLimitForTests(size_t bytes) {
  g_refusalLimit.store(bytes, std::memory_order_relaxed);
}

void MemoryManager::SetLength(void** address, size_t size, const char* file, int line) {
  void* p = ReAlloc(*address, size, file, line, true);
  if (p != nullptr || size == 0) *address = p;
}

void MemoryManager::Free(void* p) {
  if (p == nullptr) return;
  if (CBucketBase* pool = Bucket_FindOwner(p)) {
    const int c = StockClassOf(pool);
    ThreadStock* stock = c >= 0 ? Stock() : nullptr;
    if (stock != nullptr) {
      if (stock->count[c] >= kStockLimit) {
        MutexLock lock(MemoryMutex());
        StockReturn(*stock, c, kStockLimit / 2);
      }
      StockPush(*stock, c, p);
      return;
    }
  }
  MutexLock lock(MemoryMutex());
  FreeLocked(p);
}

bool MemoryManager::IsAllocated(void* p) {
  if (p == nullptr) return false;
  MutexLock lock(MemoryMutex());
  if (Bucket_FindOwner(p) != nullptr) return false;
  return IsHeapBlock(p) || AlignedRaw(p) != nullptr;
}

uint32_t MemoryManager::GetSize(void* p) {
  if (p == nullptr) return 0;
  MutexLock lock(MemoryMutex());
  if (CBucketBase* pool = Bucket_FindOwner(p)) return pool->GetSize();
  if (IsHeapBlock(p)) return HeapSize(p);
  return 0;
}

void MemoryManager::DumpMemory(const char* /*file*/) {
  int64_t total;
  {
    MutexLock lock(MemoryMutex());
    total = m_Total;
  }
  rel_csol->Output("Total memory used = %ld(0x%08lx) bytes\n", static_cast<long>(total),
                   static_cast<unsigned long>(total));
}

void MemoryManager::Memory_Tick() {
  MutexLock lock(MemoryMutex());
  ++g_frameCount;
}

void MemoryManager::Quit() {}
void MemoryManager::CheckMemory() {}
void* MemoryManager::GetStackTrace() { return nullptr; }

bool MemoryManager_CheckPools() {
  MutexLock lock(MemoryMutex());
  bool ok = true;
  for (CBucketBase* b : g_buckets) {
    if (!b->Check()) {
      dbg_csol->Output("MemoryManager: a free %u-byte block lies outside its pool's pages\n", b->GetSize());
      ok = false;
    }
  }
  return ok;
}

void* QJAlloc(size_t n) { return MemoryManager::Alloc(n, MX_TAG, false); }
void* QJRealloc(void* p, size_t n) { return MemoryManager::ReAlloc(p, n, MX_TAG, false); }
void QJFree(void* p) { MemoryManager::Free(p); }

bool bucketsShouldInit = false;

void memLogPushContext(const char* /*name*/) {}
void memLogPopContext() {}
void memLogEvent(const char* /*format*/, ...) {}
