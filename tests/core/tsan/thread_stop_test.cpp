// The stop protocol of a CThread: the quit request and the running flag cross threads without a data race.
#include <gtest/gtest.h>

#include "core/thread.h"

namespace {
int CountUntilQuit(CThread* self) {
  auto* count = static_cast<int*>(self->argument);
  while (!self->quit) {
    self->termMutex->Lock();
    ++*count;  // shared with the owner under the TermMutex
    self->termMutex->Unlock();
  }
  return 0;
}
}  // namespace

TEST(ThreadThreads, StopProtocolAcrossThreads) {
  for (int round = 0; round < 20; ++round) {
    CThread thread;
    Mutex term("TermMutex");
    thread.termMutex = &term;
    int count = 0;
    ASSERT_TRUE(thread.Start(CountUntilQuit, &count, "Counter", 1));
    int seen = 0;
    while (seen < 100) {
      term.Lock();
      seen = count;
      term.Unlock();
    }
    term.Lock();
    thread.quit = true;
    term.Unlock();
    EXPECT_EQ(thread.WaitForExit(), 0);
    EXPECT_FALSE(thread.running);
  }
}
