// Recursive POSIX mutex and the process-wide value mutex.
#include "core/mutex.h"


Mutex::Mutex(char const* label) { Init(label); }

Mutex::~Mutex() { pthread_mutex_destroy(&m_mutex); }

void Mutex::Init(char const* /*label*/) {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&m_mutex, &attr);
  pthread_mutexattr_destroy(&attr);
}

bool Mutex::Lock() { return pthread_mutex_lock(&m_mutex) == 0; }

void Mutex::Unlock() { pthread_mutex_unlock(&m_mutex); }

Mutex* g_rvalueMutex = nullptr;

namespace {
// The value mutex lives in static storage that is never destroyed: releases of shared strings may still
// run during process exit. The function-local static makes the first creation safe between threads.
Mutex* CreateRValueMutexOnce() {
  alignas(Mutex) static unsigned char storage[sizeof(Mutex)];
  static Mutex* const created = [] {
    Mutex* m = reinterpret_cast<Mutex*>(storage);
    m->Init("MemoryManagerMutex");
    g_rvalueMutex = m;
    return m;
  }();
  return created;
}
}  // namespace

void CREATE_RVALUE_MUTEX() { CreateRValueMutexOnce(); }

void LOCK_RVALUE_MUTEX() { CreateRValueMutexOnce()->Lock(); }

void UNLOCK_RVALUE_MUTEX() { CreateRValueMutexOnce()->Unlock(); }
