#pragma once
// The runtime's only lock primitive: a recursive mutex. The label given at construction is not kept.
#include <pthread.h>

class Mutex {
 public:
  explicit Mutex(char const* label = nullptr);
  ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  // Initialises storage that was not constructed (the value mutex lives in system-allocated storage).
  void Init(char const* label);
  // Blocks until the calling thread holds the lock; true when the platform call succeeded.
  bool Lock();
  // Releases one level of the lock.
  void Unlock();

 private:
  pthread_mutex_t m_mutex;
};

// Scope lock over a Mutex.
class MutexLock {
 public:
  explicit MutexLock(Mutex* m) : m_(m) { m_->Lock(); }
  ~MutexLock() { m_->Unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  Mutex* m_;
};

// The value mutex: guards every release of shared strings and arrays. A separate object from the memory
// manager's own lock, with the same label ("MemoryManagerMutex"); created on first use, never destroyed.
extern Mutex* g_rvalueMutex;
void CREATE_RVALUE_MUTEX();
void LOCK_RVALUE_MUTEX();
void UNLOCK_RVALUE_MUTEX();
