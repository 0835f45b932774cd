#include "core/mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(Mutex, OwnerRelocksWithoutBlocking) {
  Mutex m("TestMutex");
  ASSERT_TRUE(m.Lock());
  ASSERT_TRUE(m.Lock());  // recursive: the holder is not blocked
  m.Unlock();

  // One level is still held: another thread must not get in until the last unlock.
  std::atomic<bool> entered{false};
  std::thread other([&] {
    m.Lock();
    entered = true;
    m.Unlock();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(entered);
  m.Unlock();
  other.join();
  EXPECT_TRUE(entered);
}

TEST(Mutex, ScopeLockReleasesOnExit) {
  Mutex m;
  { MutexLock lock(&m); }
  std::thread other([&] {
    EXPECT_TRUE(m.Lock());
    m.Unlock();
  });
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
