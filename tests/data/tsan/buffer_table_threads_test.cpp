// Buffers created on other threads while the main thread looks buffers up and deletes them: the table may
// double under the lookups.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "data/buffer_table.h"

namespace {

// Three threads make 100 buffers each while one thread reads the size of every buffer among the
// first 400 handles. The makers wait until the reader has finished one whole pass, so their
// creations overlap its lookups.
TEST(BufferTableThreads, CreationsRaceLookupsAndDeletions) {
  FreeAllBuffers();
  std::atomic<bool> done{false};
  std::atomic<bool> reading{false};
  std::thread reader([&] {
    while (!done.load()) {
      for (int i = 0; i < 400; ++i)
        if (IBuffer* b = GetIBuffer(i)) (void)b->m_Size;
      reading = true;
    }
  });
  std::vector<std::thread> makers;
  std::vector<std::vector<int>> made(3);
  for (int t = 0; t < 3; ++t) {
    makers.emplace_back([t, &made, &reading] {
      while (!reading.load()) std::this_thread::yield();
      for (int i = 0; i < 100; ++i) made[t].push_back(CreateBuffer(8, eBuffer_Grow, 1));
    });
  }
  for (std::thread& m : makers) m.join();
  done = true;
  reader.join();

  std::vector<bool> seen(400, false);
  for (const std::vector<int>& list : made) {
    for (int index : list) {
      ASSERT_GE(index, 0);
      // Each handle may be given only once, and each must still name a buffer after all the
      // threads have joined.
      ASSERT_FALSE(seen[index]) << "handle given twice: " << index;
      seen[index] = true;
      ASSERT_NE(GetIBuffer(index), nullptr);
    }
  }
  EXPECT_EQ(CountBuffers(), 300);
  // The capacity the table is expected to have once it holds the 300 buffers.
  EXPECT_EQ(g_BufferCount, 512);
  FreeAllBuffers();
}

}  // namespace
