#include "data/ds_mutex.h"

#include <mutex>

Mutex* g_DsMutex = nullptr;

Mutex* DS_GetMutex() {
  // Producers on other threads may be the first users, so creation must itself be race-free.
  static std::once_flag s_once;
  static ProcessLifetimeMutex s_lock;
  std::call_once(s_once, [] { g_DsMutex = s_lock.Make("DsMutex"); });
  return g_DsMutex;
}
