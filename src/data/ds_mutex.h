#pragma once
// "DsMutex": the recursive lock that guards ds_maps (and the lists nested in them) against the threads that
// build asynchronous results. Created on first use and never destroyed.
#include "core/mutex.h"

extern Mutex* g_DsMutex;

// Creates "DsMutex" when needed and returns it.
Mutex* DS_GetMutex();

// Scoped holder: locks "DsMutex" for the lifetime of the object.
class DS_AutoMutex {
 public:
  DS_AutoMutex() : m_pMutex(DS_GetMutex()) { m_pMutex->Lock(); }
  ~DS_AutoMutex() { m_pMutex->Unlock(); }
  DS_AutoMutex(const DS_AutoMutex&) = delete;
  DS_AutoMutex& operator=(const DS_AutoMutex&) = delete;

 private:
  Mutex* m_pMutex;
};
