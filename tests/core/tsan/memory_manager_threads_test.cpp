// Eight threads allocate and free concurrently through every kind of block; ThreadSanitizer checks that the
// pools, the page table and the statistics are only touched under the memory manager's lock.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "core/memory_manager.h"

TEST(MemoryManagerThreads, EightThreadsAllocAndFree) {
  MemoryManager::Init();
  constexpr int kThreads = 8;
  constexpr int kPairs = 100000;
  const size_t sizes[] = {8, 16, 24, 32, 64, 100, 200, 500, 700, 16384};
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPairs; ++i) {
        size_t size = sizes[(i + t) % std::size(sizes)];
        auto* p = static_cast<unsigned char*>(MemoryManager::Alloc(size, MX_TAG, true));
        if (p == nullptr || p[size - 1] != 0) {
          ++failures[t];
          continue;
        }
        std::memset(p, t + 1, size);  // a block handed to two threads at once would be reported
        if (p[0] != t + 1) ++failures[t];
        MemoryManager::Free(p);
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}
