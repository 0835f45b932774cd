// The string nursery: scratch texts valid until the next reset. A block that is full is kept on a chain
// (texts in it stay valid) and a larger block becomes current; the reset frees the chained blocks.
#include "core/string_nursery.h"

#include "core/memory_manager.h"

char* g_pStringNursery = nullptr;
char* g_pCurrStringNursery = nullptr;
int g_nStringNurserySize = 0;

namespace {

// Each block starts with a link to the block that was current before it.
struct BlockHeader {
  char* previous;
  char* pad;
};
constexpr int kHeader = sizeof(BlockHeader);
constexpr int kFirstSize = 1024;

// Bytes handed out from blocks already chained since the last reset.
int64_t g_chainedInUse = 0;

BlockHeader* HeaderOf(char* data) { return reinterpret_cast<BlockHeader*>(data - kHeader); }

char* NewBlock(int64_t size, char* previous) {
  auto* raw = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(size) + kHeader, MX_TAG, false));
  if (raw == nullptr) return nullptr;  // refused (reported by the memory manager)
  auto* h = reinterpret_cast<BlockHeader*>(raw);
  h->previous = previous;
  h->pad = nullptr;
  return raw + kHeader;
}

}  // namespace

char* NurseryAlloc(int size) {
  if (size < 0) return nullptr;
  int64_t used = g_pStringNursery ? g_pCurrStringNursery - g_pStringNursery : 0;
  if (!g_pStringNursery || used + size > g_nStringNurserySize) {
    // Grow to 1.5 times the block, or 1.5 times everything held this step plus the request.
    int64_t total = g_chainedInUse + used + size;
    int64_t grown = static_cast<int64_t>(g_nStringNurserySize) * 3 / 2;
    int64_t needed = total * 3 / 2;
    int64_t newSize = grown > needed ? grown : needed;
    if (newSize < kFirstSize) newSize = kFirstSize;
    if (newSize > INT32_MAX - kHeader) return nullptr;
    char* block = NewBlock(newSize, g_pStringNursery);
    if (block == nullptr) return nullptr;  // the nursery stays as it was
    g_chainedInUse += used;
    g_pStringNursery = block;
    g_pCurrStringNursery = g_pStringNursery;
    g_nStringNurserySize = static_cast<int>(newSize);
  }
  char* out = g_pCurrStringNursery;
  g_pCurrStringNursery += size;
  return out;
}

void NurseryReset() {
  if (!g_pStringNursery) return;
  char* prev = HeaderOf(g_pStringNursery)->previous;
  while (prev) {
    char* next = HeaderOf(prev)->previous;
    MemoryManager::Free(HeaderOf(prev));
    prev = next;
  }
  HeaderOf(g_pStringNursery)->previous = nullptr;
  g_pCurrStringNursery = g_pStringNursery;
  g_chainedInUse = 0;
}

void FINALIZE_StringNursery() {
  NurseryReset();
  if (g_pStringNursery) MemoryManager::Free(HeaderOf(g_pStringNursery));
  g_pStringNursery = g_pCurrStringNursery = nullptr;
  g_nStringNurserySize = 0;
  g_chainedInUse = 0;
}
