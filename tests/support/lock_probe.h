#pragma once
// Proves, without waiting a fixed time, that a lock keeps another thread out. The other thread calls
// `Arrive()` right before it takes the lock and `Enter()` once it holds it; the holder calls
// `AwaitBlockedOrEntered()`, which returns as soon as the other thread either sleeps in the kernel's lock wait
// (a futex call: it is blocked) or has got in. Without the lock the other thread gets in and the holder sees
// `Entered`; with it the holder sees `Blocked`. Neither within the limit gives `TimedOut` rather than a hang.
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>

class LockProbe {
 public:
  enum class Outcome { Blocked, Entered, TimedOut };

  // On the other thread, right before it takes the lock.
  void Arrive() {
    tid_.store(static_cast<long>(::syscall(SYS_gettid)));
    arrived_.store(true);
  }
  // On the other thread, once it holds the lock.
  void Enter() { entered_.store(true); }
  bool Entered() const { return entered_.load(); }

  Outcome AwaitBlockedOrEntered(std::chrono::milliseconds limit = std::chrono::seconds(20)) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (entered_.load()) return Outcome::Entered;
      if (arrived_.load() && InFutexWait()) {
        // Entering comes before any later wait of that thread, so a wait seen here is the lock's unless it
        // already got in.
        return entered_.load() ? Outcome::Entered : Outcome::Blocked;
      }
      std::this_thread::yield();
    }
    return Outcome::TimedOut;
  }

 private:
  // The thread's current system call, as the kernel shows it: its number first, "running" when in none.
  bool InFutexWait() const {
    std::ifstream in("/proc/self/task/" + std::to_string(tid_.load()) + "/syscall");
    long number = -1;
    return static_cast<bool>(in >> number) && number == SYS_futex;
  }

  std::atomic<long> tid_{0};
  std::atomic<bool> arrived_{false};
  std::atomic<bool> entered_{false};
};

inline char const* OutcomeName(LockProbe::Outcome outcome) {
  switch (outcome) {
    case LockProbe::Outcome::Blocked: return "blocked";
    case LockProbe::Outcome::Entered: return "entered";
    case LockProbe::Outcome::TimedOut: return "neither blocked nor entered in time";
  }
  return "?";
}
// How test failures print an outcome.
inline void PrintTo(LockProbe::Outcome outcome, std::ostream* os) { *os << OutcomeName(outcome); }
