#pragma once
// The runtime's one allocator: size-class pools for small blocks, tagged heap blocks for the rest.
// All state is process-wide; every operation is thread-safe.
#include <cstddef>
#include <cstdint>

class MemoryManager {
 public:
  // Allows the pools to be used; creates the mutex on the first call.
  static void Init();
  static void* Alloc(size_t size, const char* file, int line, bool clear);
  static void* AllocAligned(size_t size, int alignment, const char* file, int line, bool clear);
  static void* ReAlloc(void* p, size_t size, const char* file, int line, bool clear);
  // *address = ReAlloc(*address, size): new space is always zero.
  static void SetLength(void** address, size_t size, const char* file, int line);
  static void Free(void* p);
  static bool IsAllocated(void* p);
  static uint32_t GetSize(void* p);
  static void DumpMemory(const char* file);
  static void Memory_Tick();
  static void Quit();
  static void CheckMemory();
  static void* GetStackTrace();

  static int64_t m_Total;
  static int64_t m_InUse;
  static int32_t m_StandardCount;
  static int32_t m_StandardSize;
};

// The largest block the memory manager serves: a heap block's header records its size in 31 bits. A request
// for more is refused (reported through g_MMErrorHandler, null returned). Code that grows a block stops
// growing here and treats a need beyond it as a refused request.
constexpr size_t kMemoryManagerLargestBlock = 0x7FFFFFFFu - 32;

// Test aid: while set to a non-zero size, every request for more than that many bytes is refused as if the
// memory could not be had (reported through g_MMErrorHandler, null returned), so that growth paths can be
// tested without exhausting memory. Process-wide; 0 (the default) means no limit.
void MemoryManager_SetRefusalLimitForTests(size_t bytes);

// Typed convenience over SetLength for arrays of T.
template <typename T>
inline void MemoryManager_SetLength(T** address, size_t size, const char* file, int line) {
  MemoryManager::SetLength(reinterpret_cast<void**>(address), size, file, line);
}

// Debugging aid, not called in normal operation: walks every pool's free list and reports on the debug
// console a pool holding a free block outside its own pages. True when all pools are consistent.
bool MemoryManager_CheckPools();

// Handler called with the formatted message when an allocation cannot be served; null means return null.
using MMErrorHandlerFn = void (*)(const char* message);
extern MMErrorHandlerFn g_MMErrorHandler;

// Allocation entry points of compiled code.
void* QJAlloc(size_t n);
void* QJRealloc(void* p, size_t n);
void QJFree(void* p);

// Memory log brackets: accepted and ignored; memLogEvent records only when a log is open (never).
// The allocator initialises its size buckets on next use (set by start-up).
extern bool bucketsShouldInit;

void memLogPushContext(const char* name);
void memLogPopContext();
void memLogEvent(const char* format, ...);

// The source tag of an allocation call site.
#define MX_TAG __FILE__, __LINE__
