// A producer thread fills ds_maps and creates lists through the native entries while the main thread runs
// the ds_map_* and ds_list_* built-ins on the same tables.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "data/ds_functions.h"
#include "data/ds_handles.h"
#include "data/ds_list.h"
#include "data/ds_map.h"
#include "data/ds_mutex.h"
#include "support/builtin_call.h"

// The producer adds 2000 string keys with real values and 2000 real keys with string values to one
// map, and makes a list every 50 rounds, while the main thread keeps calling map and list
// built-ins on the same tables.
TEST(DsMapThreads, ProducerAndBuiltinsShareTheTables) {
  const int shared = static_cast<int>(CallReal(F_DsMapCreate, {}));
  const int list = static_cast<int>(CallReal(F_DsListCreate, {}));
  constexpr int kCount = 2000;
  std::atomic<bool> done{false};

  std::thread producer([&] {
    char key[32];
    for (int i = 0; i < kCount; ++i) {
      std::snprintf(key, sizeof key, "k%d", i);
      F_DsMapAdd_Internal(shared, key, static_cast<double>(i));
      F_DsMapAdd_Internal(shared, static_cast<double>(i), key);
      if (i % 50 == 0) {
        // The lock is held both while a free slot is found and while it is filled, so no other
        // creation can take that slot in between.
        DS_AutoMutex lock;
        int slot = FindFreeDsListIndex();
        thelists.m_pSlots[slot] = DsNew<CDS_List>();
      }
    }
    done = true;
  });

  int rounds = 0;
  // At least 100 rounds run even when the producer finishes first.
  while (!done || rounds < 100) {
    // args[1] is a real key that the producer may not have added yet; F_DsMapExists reads two
    // arguments and the other calls only the first.
    RValue args[3] = {Real(shared), Real(rounds % kCount), Real(rounds)};
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    F_DsMapExists(result, nullptr, nullptr, 2, args);
    F_DsMapSize(result, nullptr, nullptr, 1, args);
    F_DsMapFindFirst(result, nullptr, nullptr, 1, args);
    FREE_RValue(&result);
    int other = static_cast<int>(CallReal(F_DsMapCreate, {}));
    CallReal(F_DsMapAdd, {static_cast<double>(other), 1.0, 2.0});
    CallReal(F_DsMapDestroy, {static_cast<double>(other)});
    CallReal(F_DsListAdd, {static_cast<double>(list), static_cast<double>(rounds)});
    CallReal(F_DsListSize, {static_cast<double>(list)});
    ++rounds;
  }
  producer.join();

  // A string key "k5" and a real key 5 are different keys, so the map ends with 2 × 2000 entries.
  EXPECT_EQ(CallReal(F_DsMapSize, {static_cast<double>(shared)}), 2 * kCount);
  // The main thread's list plus one list for each i divisible by 50 (0, 50, …, 1950: 40 of them);
  // the maps made at each round are destroyed again.
  EXPECT_EQ(CountDsListEntries(), 1 + kCount / 50);
  FINALIZE_DataStructures();
}
