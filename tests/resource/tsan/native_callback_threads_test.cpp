// A native library posts an asynchronous event through the callback block from a thread of its own while the
// main thread delivers events; the map it built arrives whole at the next pass.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "resource/native_library.h"
#include "runner/async_dispatch.h"
#include "runner/async_test_world.h"
#include "runner/event_state.h"
#include "support/file_areas.h"
#include "support/temp_directory.h"
#include "support/value_cells.h"

namespace {

TEST(NativeCallbackThreads, TheLibrarysThreadPostsAMapTheNextPassDelivers) {
  FileAreas areas;
  areas.WriteBundle("libexttest.so", ReadFileBytes(MX_EXTTEST_LIBRARY));
  AsyncWorld async;
  async.Object(0, {70}, 0);
  async.world.Make(100001, g_ObjectHash.Find(0));
  AsyncWorld::BuildLists();
  std::map<std::string, std::string> seen;
  CompiledEvents::Hooks()[0] = [&](CInstance*, CInstance*) { seen = MapEntries(g_HTTP_AsyncLoad); };

  ASSERT_GE(DLL_Define("libexttest.so", "exttest_RegisterCallbacks", DLL_CDECL, 0, nullptr, 0), 0);
  const int kinds[2] = {0, 1};
  const int post = DLL_Define("libexttest.so", "post_from_thread", DLL_CDECL, 2, kinds, 0);
  ASSERT_GE(post, 0);
  for (int round = 0; round < 20; ++round) {
    RValue args[2] = {Real(70), Str("threaded")};
    RValue result = Undefined();
    DLL_Call(post, 2, args, &result);
    FREE_RValue(&args[1]);
    EXPECT_GE(result.val, 0.0);
    seen.clear();
    HandleAsyncEvents();
    EXPECT_EQ(seen, (std::map<std::string, std::string>{
                        {"source", "s:exttest"}, {"number", "r:42.5"}, {"text", "s:threaded"}}))
        << round;
  }
  FINALIZE_DLL_Functions();
}

TEST(NativeCallbackThreads, PostsFromTheLibrarysThreadArriveWhileTheStepsRun) {
  constexpr int kCount = 300;
  FileAreas areas;
  areas.WriteBundle("libexttest.so", ReadFileBytes(MX_EXTTEST_LIBRARY));
  AsyncWorld async;
  async.Object(0, {71}, 0);
  async.world.Make(100001, g_ObjectHash.Find(0));
  AsyncWorld::BuildLists();
  std::vector<int> sequence;
  CompiledEvents::Hooks()[0] = [&](CInstance*, CInstance*) {
    const auto entries = MapEntries(g_HTTP_AsyncLoad);
    sequence.push_back(entries.count("seq") ? std::stoi(entries.at("seq").substr(2)) : -1);
  };
  ASSERT_GE(DLL_Define("libexttest.so", "exttest_RegisterCallbacks", DLL_CDECL, 0, nullptr, 0), 0);
  const int start = DLL_Define("libexttest.so", "start_posting", DLL_CDECL, 2, nullptr, 0);
  const int join = DLL_Define("libexttest.so", "join_posting", DLL_CDECL, 0, nullptr, 0);
  ASSERT_GE(start, 0);
  ASSERT_GE(join, 0);
  RValue args[2] = {Real(71), Real(kCount)};
  RValue result = Undefined();
  DLL_Call(start, 2, args, &result);
  ASSERT_EQ(result.val, 0.0);
  // Steps run while the library's thread posts.
  for (int step = 0; step < 50; ++step) HandleAsyncEvents();
  DLL_Call(join, 0, nullptr, &result);
  EXPECT_EQ(result.val, kCount);
  HandleAsyncEvents();
  ASSERT_EQ(sequence.size(), static_cast<size_t>(kCount));
  for (int i = 0; i < kCount; ++i) EXPECT_EQ(sequence[i], i);
  FINALIZE_DLL_Functions();
}

}  // namespace
