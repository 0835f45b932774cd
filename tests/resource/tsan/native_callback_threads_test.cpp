// A native library posts an asynchronous event through the callback block from a thread of its own while the
// main thread delivers events; the map it built arrives whole at the next pass.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "resource/native_library.h"
#include "resource/native_events.h"
#include "support/file_areas.h"
#include "support/temp_directory.h"
#include "support/value_cells.h"

namespace {

// Each of the 20 rounds posts once from the library's thread and then runs one pass, so the map
// has to be complete and delivered exactly once by that pass; a post that lands late or arrives
// twice fails the size check for that round.
TEST(NativeCallbackThreads, TheLibrarysThreadPostsAMapTheNextPassDelivers) {
  FileAreas areas;
  areas.WriteBundle("libexttest.so", ReadFileBytes(MX_EXTTEST_LIBRARY));
  // The number given to the recorder is the same one posted as the first argument below (70 here,
  // 71 in the next test).
  NativeEvents events(70);

  // The callbacks are registered before any posting function is defined or called, since the posts
  // go through the block this registration hands over.
  ASSERT_GE(DLL_Define("libexttest.so", "exttest_RegisterCallbacks", DLL_CDECL, 0, nullptr, 0), 0);
  const int kinds[2] = {0, 1};
  // The two kinds describe a number followed by a string, matching the Real and Str arguments
  // passed each round.
  const int post = DLL_Define("libexttest.so", "post_from_thread", DLL_CDECL, 2, kinds, 0);
  ASSERT_GE(post, 0);
  for (int round = 0; round < 20; ++round) {
    RValue args[2] = {Real(70), Str("threaded")};
    RValue result = Undefined();
    DLL_Call(post, 2, args, &result);
    // Only the string argument holds a value that needs freeing; it is freed after every call so
    // rounds do not pile up strings.
    FREE_RValue(&args[1]);
    EXPECT_GE(result.val, 0.0);
    // Clearing first makes the size check count only what this round's pass delivered.
    events.maps.clear();
    HandleAsyncEvents();
    ASSERT_EQ(events.maps.size(), 1u) << round;
    // Each value carries a type prefix, "s:" for a string and "r:" for a number, so the number
    // 42.5 reads back as "r:42.5".
    EXPECT_EQ(events.maps[0], (std::map<std::string, std::string>{
                                  {"source", "s:exttest"}, {"number", "r:42.5"}, {"text", "s:threaded"}}))
        << round;
  }
  FINALIZE_DLL_Functions();
}

TEST(NativeCallbackThreads, PostsFromTheLibrarysThreadArriveWhileTheStepsRun) {
  constexpr int kCount = 300;
  FileAreas areas;
  areas.WriteBundle("libexttest.so", ReadFileBytes(MX_EXTTEST_LIBRARY));
  NativeEvents events(71);
  ASSERT_GE(DLL_Define("libexttest.so", "exttest_RegisterCallbacks", DLL_CDECL, 0, nullptr, 0), 0);
  const int start = DLL_Define("libexttest.so", "start_posting", DLL_CDECL, 2, nullptr, 0);
  const int join = DLL_Define("libexttest.so", "join_posting", DLL_CDECL, 0, nullptr, 0);
  ASSERT_GE(start, 0);
  ASSERT_GE(join, 0);
  RValue args[2] = {Real(71), Real(kCount)};
  RValue result = Undefined();
  DLL_Call(start, 2, args, &result);
  // A result of 0 is how the start call reports that posting began.
  ASSERT_EQ(result.val, 0.0);
  // Steps run while the library's thread posts.
  for (int step = 0; step < 50; ++step) HandleAsyncEvents();
  // The join's result is the number of posts made, which must equal kCount before the final pass
  // is checked.
  DLL_Call(join, 0, nullptr, &result);
  EXPECT_EQ(result.val, kCount);
  // One last pass after the join delivers whatever the 50 earlier passes had not yet picked up, so
  // all 300 maps are present.
  HandleAsyncEvents();
  ASSERT_EQ(events.maps.size(), static_cast<size_t>(kCount));
  // The seq values must run 0 to 299 in order, so posts are delivered in the order they were made,
  // with none lost or repeated.
  for (int i = 0; i < kCount; ++i) EXPECT_EQ(events.maps[i].at("seq"), "r:" + std::to_string(i));
  FINALIZE_DLL_Functions();
}

}  // namespace
