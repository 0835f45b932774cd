#include "data/ds_mutex.h"

#include <mutex>
#include <new>

Mutex* g_DsMutex = nullptr;

Mutex* DS_GetMutex() {
  // Producers on other threads may be the first users, so creation must itself be race-free.
  static std::once_flag s_once;
  // Static storage that is never destroyed: nothing to refuse, and threads running at exit find the lock.
  alignas(Mutex) static unsigned char storage[sizeof(Mutex)];
  std::call_once(s_once, [] { g_DsMutex = new (storage) Mutex("DsMutex"); });
  return g_DsMutex;
}
