#include "data/ds_mutex.h"

#include <mutex>

Mutex* g_DsMutex = nullptr;

Mutex* DS_GetMutex() {
  // Producers on other threads may be the first users, so creation must itself be race-free.
  static std::once_flag s_once;
  std::call_once(s_once, [] { g_DsMutex = new Mutex("DsMutex"); });
  return g_DsMutex;
}
