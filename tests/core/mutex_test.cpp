#include "core/mutex.h"

#include <gtest/gtest.h>

#include <thread>

#include "support/lock_probe.h"

TEST(Mutex, OwnerRelocksWithoutBlocking) {
  Mutex m("TestMutex");
  ASSERT_TRUE(m.Lock());
  ASSERT_TRUE(m.Lock());  // recursive: the holder is not blocked
  m.Unlock();

  // One level is still held: another thread must wait in the lock until the last unlock.
  LockProbe probe;
  std::thread other([&] {
    probe.Arrive();
    m.Lock();
    probe.Enter();
    m.Unlock();
  });
  const LockProbe::Outcome outcome = probe.AwaitBlockedOrEntered();
  EXPECT_EQ(outcome, LockProbe::Outcome::Blocked);
  m.Unlock();
  other.join();
  EXPECT_TRUE(probe.Entered());
}

TEST(Mutex, ScopeLockReleasesOnExit) {
  Mutex m;
  { MutexLock lock(&m); }
  LockProbe probe;
  std::thread other([&] {
    probe.Arrive();
    EXPECT_TRUE(m.Lock());
    probe.Enter();
    m.Unlock();
  });
  const LockProbe::Outcome outcome = probe.AwaitBlockedOrEntered();
  EXPECT_EQ(outcome, LockProbe::Outcome::Entered);
  if (outcome == LockProbe::Outcome::Blocked) m.Unlock();  // still held by this thread: let the other finish
  other.join();
}

TEST(Mutex, ValueMutexIsCreatedOnceAndIsRecursive) {
  LOCK_RVALUE_MUTEX();
  Mutex* created = g_rvalueMutex;
  ASSERT_NE(created, nullptr);
  CREATE_RVALUE_MUTEX();
  EXPECT_EQ(g_rvalueMutex, created);
  LOCK_RVALUE_MUTEX();
  UNLOCK_RVALUE_MUTEX();
  UNLOCK_RVALUE_MUTEX();
  std::thread other([] {
    LOCK_RVALUE_MUTEX();
    UNLOCK_RVALUE_MUTEX();
  });
  other.join();
}
