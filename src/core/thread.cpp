// CThread on POSIX threads.
#include "core/thread.h"

#include <cstdint>
#include <ctime>

namespace {
// Runs on the new thread: calls the stored function, clears running once it returns, and packs the
// int result into the pointer that pthread_join hands back to WaitForExit.
void* ThreadWrapper(void* self) {
  auto* thread = static_cast<CThread*>(self);
  int result = thread->threadFunction(thread);
  thread->running = false;
  return reinterpret_cast<void*>(static_cast<intptr_t>(result));
}
}  // namespace

bool CThread::Start(CThreadFunction fn, void* arg, char const* /*name*/, int /*priority*/) {
  if (fn == nullptr || m_joinable) return false;
  argument = arg;
  threadFunction = fn;
  // Set before the thread exists, so the clear in ThreadWrapper always comes after this store.
  running = true;
  error = pthread_create(&handle, nullptr, ThreadWrapper, this);
  if (error != 0) {
    running = false;
    return false;
  }
  m_joinable = true;
  return true;
}

int CThread::WaitForExit() {
  if (!m_joinable) return -1;
  void* result = nullptr;
  int rc = pthread_join(handle, &result);
  m_joinable = false;
  if (rc != 0) return -1;
  return static_cast<int>(reinterpret_cast<intptr_t>(result));
}

void CThread::Sleep(int ms) {
  if (ms <= 0) return;
  // Splits milliseconds into seconds and nanoseconds: 2500 gives 2 s and 500,000,000 ns.
  timespec t{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  nanosleep(&t, nullptr);
}
