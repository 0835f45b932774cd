// A thread decodes JSON into new maps and lists while the main thread encodes maps and destroys the decoded
// ones: every step holds "DsMutex", so neither sees a half-made container.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "core/memory_manager.h"
#include "data/ds_handles.h"
#include "data/ds_map.h"
#include "data/json_decode.h"
#include "data/json_encode.h"

TEST(JsonThreads, DecodingOnOneThreadWhileAnotherEncodes) {
  constexpr int kCount = 300;
  std::atomic<int> made{0};

  std::thread decoder([&] {
    for (int i = 0; i < kCount; ++i) {
      char text[] = "{\"a\":[1,{\"b\":\"x\"},[2,3]],\"c\":true}";
      if (JSONToDSMap(text, -1) >= 0) ++made;
    }
  });

  int encoded = 0;
  while (made < kCount) {
    int used = 0;
    {
      DS_AutoMutex lock;
      used = mapnumb;
    }
    for (int handle = 0; handle < used; ++handle) {
      char* text = nullptr;
      DSMapToJSON(handle, &text);
      if (text == nullptr) continue;
      ++encoded;
      // A decoded document (its nested maps are in the table too) is whole: the map of a new document
      // becomes visible only with all its members.
      const bool top = std::strstr(text, "\"c\"") != nullptr;
      if (top) {
        EXPECT_NE(std::strstr(text, "\"a\": [ 1.000000, { \"b\": \"x\" }, [ 2.000000, 3.000000 ] ]"), nullptr)
            << text;
      } else {
        EXPECT_STREQ(text, "{ \"b\": \"x\" }");
      }
      MemoryManager::Free(text);
      // Destroying a document takes its nested containers with it.
      if (top && handle % 2 == 0) DsMap_Destroy(handle);
    }
  }
  decoder.join();
  EXPECT_EQ(made.load(), kCount);
  EXPECT_GT(encoded, 0);
  FINALIZE_DataStructures();
}
