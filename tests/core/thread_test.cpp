/*
 * Checks the CThread life cycle. Start runs a function on a new thread, and running clears once
 * the function returns. WaitForExit joins the thread once and yields the function's result. A
 * cooperative stop sets quit under the termMutex that the worker loop also takes. It also checks
 * that a thread can lock a Mutex it already holds, and that Sleep lasts at least the given
 * milliseconds.
 */
#include "core/thread.h"

#include <gtest/gtest.h>

#include <atomic>

#include "core/timing.h"

namespace {
// Waits (bounded) until the flag turns false.
bool BecomesFalse(const std::atomic<bool>& flag) {
  // Bounded at about 10,000 sleeps of 1 ms, so a stuck flag fails the test instead of hanging it.
  for (int i = 0; i < 10000 && flag; ++i) CThread::Sleep(1);
  return !flag;
}

int ReturnsArgument(CThread* self) { return *static_cast<int*>(self->argument); }

int LoopsUntilQuit(CThread* self) {
  auto* ticks = static_cast<std::atomic<int>*>(self->argument);
  while (!self->quit) {
    // The counter changes only under termMutex, the same lock the owner takes to set quit.
    self->termMutex->Lock();
    ++*ticks;
    self->termMutex->Unlock();
    CThread::Sleep(1);
  }
  return 7;
}

int RelocksHeldMutex(CThread* self) {
  Mutex* m = static_cast<Mutex*>(self->argument);
  m->Lock();
  bool again = m->Lock();  // must not block
  m->Unlock();
  m->Unlock();
  return again ? 1 : 0;
}
}  // namespace

TEST(Thread, FunctionThatReturnsStopsRunningBeforeWaitForExit) {
  CThread thread;
  EXPECT_FALSE(thread.running);
  int value = 42;
  ASSERT_TRUE(thread.Start(ReturnsArgument, &value, "Test Thread", 1));
  EXPECT_EQ(thread.argument, &value);
  EXPECT_TRUE(BecomesFalse(thread.running));
  EXPECT_EQ(thread.WaitForExit(), 42);
  EXPECT_EQ(thread.error, 0);
  // After the first join, WaitForExit answers -1.
  EXPECT_EQ(thread.WaitForExit(), -1) << "a thread is joined once";
}

TEST(Thread, StopProtocolEndsTheLoop) {
  CThread thread;
  Mutex term("TermMutex");
  thread.termMutex = &term;
  std::atomic<int> ticks{0};
  ASSERT_TRUE(thread.Start(LoopsUntilQuit, &ticks, "Worker", 0));
  while (ticks < 3) CThread::Sleep(1);
  // Three ticks prove the loop is running before the stop is requested.
  EXPECT_TRUE(thread.running);
  term.Lock();
  thread.quit = true;
  term.Unlock();
  EXPECT_EQ(thread.WaitForExit(), 7);
  EXPECT_FALSE(thread.running);
}

TEST(Thread, ThreadRelocksAMutexItHolds) {
  CThread thread;
  Mutex m("Test");
  ASSERT_TRUE(thread.Start(RelocksHeldMutex, &m, "Relock", 0));
  EXPECT_EQ(thread.WaitForExit(), 1);
}

TEST(Thread, WaitWithoutStartAndNullFunction) {
  CThread thread;
  EXPECT_EQ(thread.WaitForExit(), -1);
  EXPECT_FALSE(thread.Start(nullptr, nullptr, "none", 0));
  EXPECT_FALSE(thread.running);
}

TEST(Thread, SleepLastsTheGivenMilliseconds) {
  Timing_Init();
  int64_t start = Timing_Time();
  CThread::Sleep(15);
  // Timing_Time counts microseconds, so 15 ms must show as at least 15,000; zero and negative
  // sleeps only need to return.
  EXPECT_GE(Timing_Time() - start, 15000);
  CThread::Sleep(0);
  CThread::Sleep(-3);
}
