#pragma once
// The runtime's only lock primitive: a recursive mutex. The label given at construction is not kept.
#include <pthread.h>

#include <new>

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

// Storage for a lock that lives as long as the process: never freed and never destroyed (its destructor does
// nothing), so threads still running during the process's exit find the lock intact, and nothing is asked of
// the memory manager, so nothing can be refused. Kept in static storage; Make constructs the lock once.
class ProcessLifetimeMutex {
 public:
  Mutex* Make(char const* label) { return new (storage_) Mutex(label); }

 private:
  alignas(Mutex) unsigned char storage_[sizeof(Mutex)];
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
