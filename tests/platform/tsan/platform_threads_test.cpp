// The platform layer's entry points for other threads: a service reporting its posts' outcomes while the
// main thread steps the upload machine, and producers queuing script calls while the main thread runs passes.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "code/function_table.h"
#include "core/memory_manager.h"
#include "platform/achievement_cache.h"
#include "platform/fake_achievement_service.h"
#include "platform/platform_functions.h"
#include "platform/platform_lifecycle.h"
#include "platform/platform_state.h"
#include "platform/script_callbacks.h"
#include "support/file_areas.h"
#include "support/recording_console.h"
#include "support/value_cells.h"

namespace {

TEST(PlatformThreads, AServiceThreadReportsEveryPostWhileTheMachineSteps) {
  MemoryManager::Init();
  FileAreas areas;
  ConsoleRecording consoles;
  FakeAchievementService service;
  FINALIZE_Code_Function();
  InitWexoFunctions();
  ASSERT_TRUE(Get_AchievementSystem());
  constexpr int kRecords = 50;
  unsigned value = 1;
  // Fifty hi-score records, all reading the same value; each is expected to become its own post,
  // giving one service call and one report per record.
  for (int i = 0; i < kRecords; ++i) AddAchievementCacheBlock(eCacheType_HiScore, "r", &value);

  std::atomic<bool> stop{false};
  std::atomic<int> reports{0};
  std::thread reporter([&] {
    while (!stop.load()) {
      // Only a posting state is answered, so the reporter never moves the machine out of any other
      // state.
      if (g_ComsState.load() == eComsState_Posting) {
        Threaded_UpdateComsState(eComsState_Posted);
        reports.fetch_add(1);
      }
      std::this_thread::yield();
    }
  });
  // The step cap keeps a stuck machine from hanging the test; if it is reached, the count checks
  // below fail instead.
  for (int step = 0; step < 1000000 && g_CacheCount > 0; ++step) UpdateWexoFunctions();
  // Stopping only after the cache is empty, and joining before the checks, means every report the
  // thread made is counted.
  stop.store(true);
  reporter.join();
  EXPECT_EQ(g_CacheCount, 0);
  EXPECT_EQ(reports.load(), kRecords);
  EXPECT_EQ(service.calls.size(), static_cast<size_t>(kRecords));
  QuitWexoFunctions();
  Achievement_ClearCache();
  Set_AchievementSystem(false);
  FINALIZE_Code_Function();
}

// Four producers queue two hundred calls each while the main thread keeps running passes, so
// queuing and taking overlap.
TEST(PlatformThreads, CallsQueuedByManyThreadsAreAllTakenByThePasses) {
  MemoryManager::Init();
  Wexo_CreateMutexes();
  // Starts from an empty queue so the final count reflects only this test's calls.
  ZSLCallback_Clear();
  constexpr int kThreads = 4;
  constexpr int kPerThread = 200;
  std::atomic<int> done{0};
  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t) {
    producers.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        RValue args[2] = {Real(t), Str("text")};
        ZSLCallback(1000 + t, 2, args);  // no such script: the pass takes the call and runs nothing
        // The arguments are released right after queuing, so a queued call must not rely on these
        // cells.
        for (RValue& a : args) FREE_RValue(&a);
      }
      done.fetch_add(1);
    });
  }
  while (done.load() < kThreads) ProcessZSLCallbacks();
  for (std::thread& p : producers) p.join();
  // Calls queued after the loop's last pass are still waiting; this pass takes them before the
  // queue is checked.
  ProcessZSLCallbacks();
  EXPECT_EQ(ZSLCallback_QueuedValues(), 0);
}

}  // namespace
