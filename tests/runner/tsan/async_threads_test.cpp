// Producer threads post results while the main thread runs the asynchronous pass.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "data/ds_native.h"
#include "runner/async/async_dispatch.h"
#include "runner/async/async_request.h"
#include "runner/async_test_world.h"
#include "runner/event/event_state.h"

namespace {

// Both threads wait on the same flag, so their first calls to HTTP_GetMutex overlap. The
// assertions require that this lazy first use creates exactly one mutex, the one left in
// g_pHTTPMutex.
TEST(AsyncThreads, FirstUseOfTheListLockFromTwoThreadsMakesOneMutex) {
  std::atomic<bool> go{false};
  Mutex* seen[2] = {nullptr, nullptr};
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      seen[t] = HTTP_GetMutex();
    });
  }
  // The flag is released only after both threads exist, so neither thread can finish its call
  // before the other starts.
  go = true;
  for (std::thread& t : threads) t.join();
  ASSERT_NE(seen[0], nullptr);
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(seen[0], g_pHTTPMutex);
}

// Eight producers post 1000 maps each while the main thread dispatches. The hook reads the current
// map from g_HTTP_AsyncLoad and records each thread's seq values. Matching 0..999 exactly per
// thread shows that no map is lost or repeated and that each producer's order is kept.
TEST(AsyncThreads, EveryPostedMapIsDispatchedOnceInEachThreadsOrder) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 1000;
  AsyncWorld async;
  // The only instance the posted events can reach. Its object is built with 70 in its list, the
  // same number each producer passes with its map.
  async.world.Make(100001, async.Object(0, {70}, 0));
  AsyncWorld::BuildLists();
  std::vector<std::vector<int>> received(kThreads);
  int malformed = 0;
  CompiledEvents::Hooks()[0] = [&](CInstance*, CInstance*) {
    const auto entries = MapEntries(g_HTTP_AsyncLoad);
    if (!entries.count("thread") || !entries.count("seq")) {
      ++malformed;
      return;
    }
    // Parsing starts at the third character of the stored text. received.at throws on an
    // out-of-range thread index instead of writing past the vector.
    const int thread = std::stoi(entries.at("thread").substr(2));
    received.at(thread).push_back(std::stoi(entries.at("seq").substr(2)));
  };

  // Counts the producers still posting. The main thread keeps dispatching until it reaches zero,
  // so dispatching runs while posting is still going on.
  std::atomic<int> running{kThreads};
  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t) {
    producers.emplace_back([t, &running] {
      for (int i = 0; i < kPerThread; ++i) {
        const int map = CreateDsMap(2, "thread", static_cast<double>(t), nullptr, "seq", static_cast<double>(i), nullptr);
        CreateAsynEventWithDSMap(map, 70);
      }
      --running;
    });
  }
  while (running.load() > 0) HandleAsyncEvents();
  // Once joined, no producer can post again. The last pass drains anything queued after the loop's
  // final check of running.
  for (std::thread& p : producers) p.join();
  HandleAsyncEvents();

  EXPECT_EQ(malformed, 0);
  std::vector<int> expected(kPerThread);
  for (int i = 0; i < kPerThread; ++i) expected[i] = i;
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(received[t], expected) << "thread " << t;
  // An empty list head and g_HTTP_AsyncLoad back at -1 show that the pass left no event pending
  // and no map current.
  EXPECT_EQ(g_pHttpHead, nullptr);
  EXPECT_EQ(g_HTTP_AsyncLoad, -1);
}

}  // namespace
