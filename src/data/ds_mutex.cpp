#include "data/ds_mutex.h"

#include <mutex>
#include <new>

#include "core/memory_manager.h"

Mutex* g_DsMutex = nullptr;

Mutex* DS_GetMutex() {
  // Producers on other threads may be the first users, so creation must itself be race-free.
  static std::once_flag s_once;
  std::call_once(s_once,
                 [] { g_DsMutex = new (MemoryManager::Alloc(sizeof(Mutex), MX_TAG, true)) Mutex("DsMutex"); });
  return g_DsMutex;
}
