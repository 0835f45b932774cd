#include "runner/instance/instance_pool.h"

#include <cstdint>
#include <cstring>

#include "core/memory_manager.h"
#include "core/memory_poison.h"
#include "runner/instance/instance.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr size_t kLine = 64;
constexpr size_t kSlotSize = (sizeof(CInstance) + kLine - 1) / kLine * kLine;
// Chunks grow from 64 KB to 4 MB, so a small game keeps a small footprint and a large one gets chunks that
// hold whole large pages.
constexpr size_t kFirstChunkBytes = size_t{64} << 10;
constexpr size_t kLastChunkBytes = size_t{4} << 20;
constexpr size_t kLargePage = size_t{2} << 20;
constexpr int kMaxChunks = 4096;

// The pool keeps its addresses disguised (xor with a constant), so that the leak checker reaches a chunk only
// through the instances in it: a chunk whose instances were all lost is reported, with what they hold.
constexpr uintptr_t kDisguise = 0x5A5A5A5A5A5A5A5Au;
uintptr_t Hide(const void* p) { return reinterpret_cast<uintptr_t>(p) ^ kDisguise; }
unsigned char* Show(uintptr_t v) { return reinterpret_cast<unsigned char*>(v ^ kDisguise); }

struct Chunk {
  uintptr_t raw;    // the memory manager's block
  uintptr_t first;  // the first slot (line aligned)
  uintptr_t end;    // past the last whole slot
  size_t rawBytes;  // the block's length
};

Chunk s_chunks[kMaxChunks];
int s_chunkCount = 0;
constexpr uintptr_t kHiddenNull = kDisguise;  // Hide(nullptr), constant so that it is set before any use
uintptr_t s_bump = kHiddenNull;  // the next never-used slot of the newest chunk
uintptr_t s_free = kHiddenNull;  // given-back slots, newest first, linked through their first word
int s_live = 0;

// Large pages for a large-page-aligned range (a hint; refused advice changes nothing).
void AdviseLargePages(unsigned char* begin, size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  madvise(begin, bytes, MADV_HUGEPAGE);
#else
  (void)begin, (void)bytes;
#endif
}

bool NewChunk() {
  if (s_chunkCount == kMaxChunks) return false;
  const int doublings = s_chunkCount < 6 ? s_chunkCount : 6;
  size_t bytes = kFirstChunkBytes << doublings;
  if (bytes > kLastChunkBytes) bytes = kLastChunkBytes;
  // A chunk of large pages starts on a large-page boundary: the block is one large page longer and its
  // unused head and tail are never touched, so they cost address space only.
  const bool large = bytes >= kLargePage;
  const size_t rawBytes = large ? bytes + kLargePage : bytes;
  auto* raw = static_cast<unsigned char*>(MemoryManager::Alloc(rawBytes, MX_TAG, false));
  if (raw == nullptr) return false;
  const uintptr_t align = large ? kLargePage : kLine;
  auto* first = reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(raw) + align - 1) & ~(align - 1));
  if (large) AdviseLargePages(first, bytes);
  const size_t slots = (large ? bytes : bytes - static_cast<size_t>(first - raw)) / kSlotSize;
  s_chunks[s_chunkCount++] = Chunk{Hide(raw), Hide(first), Hide(first + slots * kSlotSize), rawBytes};
  MX_POISON(raw, rawBytes);
  s_bump = Hide(first);
  return true;
}

bool InChunk(const void* p) {
  const auto* bytes = static_cast<const unsigned char*>(p);
  for (int i = s_chunkCount - 1; i >= 0; --i)
    if (bytes >= Show(s_chunks[i].first) && bytes < Show(s_chunks[i].end)) return true;
  return false;
}

void ReleaseChunks() {
  for (int i = 0; i < s_chunkCount; ++i) {
    MX_UNPOISON(Show(s_chunks[i].raw), s_chunks[i].rawBytes);
    MemoryManager::Free(Show(s_chunks[i].raw));
  }
  s_chunkCount = 0;
  s_bump = kHiddenNull;
  s_free = kHiddenNull;
}

}  // namespace

void* InstancePool_Alloc(size_t size) {
  if (size > kSlotSize) return MemoryManager::Alloc(size, MX_TAG, true);
  unsigned char* slot = Show(s_free);
  if (slot != nullptr) {
    MX_UNPOISON(slot, kSlotSize);
    std::memcpy(&s_free, slot, sizeof s_free);
  } else {
    if (s_chunkCount == 0 || Show(s_bump) + kSlotSize > Show(s_chunks[s_chunkCount - 1].end)) {
      if (!NewChunk()) return MemoryManager::Alloc(size, MX_TAG, true);
    }
    slot = Show(s_bump);
    s_bump = Hide(slot + kSlotSize);
    MX_UNPOISON(slot, kSlotSize);
  }
  std::memset(slot, 0, kSlotSize);
  ++s_live;
  return slot;
}

void InstancePool_Free(void* p) {
  if (p == nullptr) return;
  if (!InChunk(p)) {
    MemoryManager::Free(p);
    return;
  }
  std::memcpy(p, &s_free, sizeof s_free);
  s_free = Hide(p);
  MX_POISON(p, kSlotSize);
  if (--s_live == 0) ReleaseChunks();
}

int InstancePool_LiveCount() { return s_live; }

constexpr size_t kLookSlots = 16;
size_t InstancePool_LookAheadBytes() { return kLookSlots * kSlotSize; }
size_t InstancePool_LookBackBytes() { return size_t{0} - kLookSlots * kSlotSize; }
