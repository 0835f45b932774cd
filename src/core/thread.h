#pragma once
// Background threads. The owner makes a "TermMutex" Mutex, stores it in termMutex and calls Start; to stop
// the thread it locks termMutex, sets quit, unlocks and calls WaitForExit. The thread function polls quit.
#include <pthread.h>

#include <atomic>

#include "core/mutex.h"

class CThread;
// Receives the CThread itself (the argument is in thread->argument); the result is the thread's exit value.
using CThreadFunction = int (*)(CThread* thread);

class CThread {
 public:
  CThread() = default;
  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;

  // Runs fn(this) on a new thread. The name and the priority are accepted and not applied. False, with the
  // creation error in `error` and `running` cleared, when the platform refuses the thread.
  bool Start(CThreadFunction fn, void* arg, char const* name, int priority);
  // Joins the thread and returns the thread function's result; -1 when no thread was started or it was
  // already joined.
  int WaitForExit();
  // Suspends the calling thread for that many milliseconds.
  static void Sleep(int ms);

  pthread_t handle{};
  int error = 0;
  // The stop request: written by the owner under termMutex, polled by the thread without the lock.
  std::atomic<bool> quit{false};
  // True from a successful Start until the thread function returns.
  std::atomic<bool> running{false};
  void* argument = nullptr;
  CThreadFunction threadFunction = nullptr;
  Mutex* termMutex = nullptr;

 private:
  bool m_joinable = false;
};
