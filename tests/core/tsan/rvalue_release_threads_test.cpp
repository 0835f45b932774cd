// Releases of shared strings and arrays from several threads at once (as the collector's thread does):
// every count decrement and the free it causes happen under the value mutex.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/memory_manager.h"
#include "core/rvalue.h"

TEST(RValueReleaseThreads, ConcurrentReleasesOfSharedValues) {
  MemoryManager::Init();
  constexpr int kThreads = 4;
  constexpr int kRounds = 200;
  for (int round = 0; round < kRounds; ++round) {
    RValue text;
    text.kind = VALUE_UNDEFINED;
    QJCreateString(&text, "shared");
    RValue array;
    array.kind = VALUE_UNDEFINED;
    SET_RValue(&array, &text, 3);
    std::vector<RValue> copies(2 * kThreads);
    for (int i = 0; i < kThreads; ++i) {
      copies[2 * i].kind = copies[2 * i + 1].kind = VALUE_UNDEFINED;
      COPY_RValue(&copies[2 * i], &text);
      COPY_RValue(&copies[2 * i + 1], &array);
    }
    FREE_RValue(&text);
    FREE_RValue(&array);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
      threads.emplace_back([&copies, i] {
        FREE_RValue(&copies[2 * i]);
        FREE_RValue(&copies[2 * i + 1]);
      });
    }
    for (auto& t : threads) t.join();
    for (const RValue& c : copies) ASSERT_EQ(c.kind, VALUE_UNDEFINED);
  }
}
