// Producer threads build ds_maps with CreateDsMap while the main thread creates and destroys maps.
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "data/ds_functions.h"
#include "data/ds_handles.h"
#include "data/ds_map.h"
#include "data/ds_native.h"

// Two threads each make 200 maps with CreateDsMap and add one entry to each, while the main thread
// creates and destroys 50 maps.
TEST(DsNativeThreads, ConcurrentCreatesGetDifferentHandles) {
  constexpr int kPerThread = 200;
  std::vector<int> a(kPerThread), b(kPerThread);
  auto produce = [](std::vector<int>& out) {
    for (int i = 0; i < kPerThread; ++i) {
      // With the count 2 the map gets "id" and "status"; "extra" then makes the three entries
      // checked below.
      out[i] = CreateDsMap(2, "id", static_cast<double>(i), nullptr, "status", 0.0, "ok");
      AddToDsMap(out[i], "extra", 1.0);
    }
  };
  std::thread first(produce, std::ref(a));
  std::thread second(produce, std::ref(b));
  for (int i = 0; i < 50; ++i) {
    int m = dsMapCreate();
    DestroyDsMap(m);
  }
  first.join();
  second.join();
  // The set drops duplicates, so a size of 400 means no two created maps shared a handle.
  std::set<int> handles(a.begin(), a.end());
  handles.insert(b.begin(), b.end());
  EXPECT_EQ(handles.size(), 2u * kPerThread);
  for (int h : handles) {
    CDS_Map* map = GetDsMap(h);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->Size(), 3);
  }
  FINALIZE_DataStructures();
}
