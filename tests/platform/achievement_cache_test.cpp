// The pending-achievement list: the cache file read at start-up and written at shutdown, its limit and cut
// records, and the upload machine stepped by the platform layer's per-step work against a fake service.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "code/function_table.h"
#include "core/memory_manager.h"
#include "fake_achievement_service.h"
#include "platform/achievement_cache.h"
#include "platform/platform_functions.h"
#include "platform/platform_state.h"
#include "support/file_areas.h"
#include "support/recording_console.h"

namespace {

// The pending-record file that the tests place in the save area through `areas` and read back
// after start-up, shutdown or a step.
constexpr char kFile[] = "playerachievementcache.dat";

// Encodes low byte first: U32(100) gives the bytes 64 00 00 00, which is the value part of the
// literal checked in the first test.
std::string U32(uint32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  return out;
}

// Record layout is a 4-byte kind, the name bytes, one zero byte and a 4-byte value, so Record(1,
// "hi", 100) is 4 + 2 + 1 + 4 = 11 bytes.
std::string Record(uint32_t kind, std::string const& name, uint32_t value) {
  return U32(kind) + name + std::string(1, '\0') + U32(value);
}

// Kinds 2 and 3 carry a float in the value field, so tests store the float's raw bit pattern;
// memcpy copies the bits without breaking aliasing rules.
uint32_t FloatBits(float f) {
  uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// Walks the list from g_pAchievementCache_First along m_pNext, so the names come back in list
// order; tests use it to see which records a post, a failure or a drop moved or removed.
std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (SAchivementCache* r = g_pAchievementCache_First; r != nullptr; r = r->m_pNext) names.emplace_back(r->m_pName);
  return names;
}

class AchievementCache : public ::testing::Test {
 protected:
  // The list and its count are globals, so each test starts from an empty list whatever an earlier
  // test left behind.
  void SetUp() override {
    MemoryManager::Init();
    Achievement_ClearCache();
  }
  // Resets every global the tests touch (the list, the function table, the online-system switch
  // and both pause flags) so the next test sees none of them.
  void TearDown() override {
    Achievement_ClearCache();
    FINALIZE_Code_Function();
    Set_AchievementSystem(false);
    g_OSPauseEventRaised = g_OSPauseEvent = false;
  }

  // Finalizing first lets InitWexoFunctions run on a fresh table; in these tests that start-up is
  // what reads the cache file.
  static void StartUp() {
    FINALIZE_Code_Function();
    InitWexoFunctions();
  }
  static void ShutDown() { QuitWexoFunctions(); }

  // Members, so both live for the whole test; tests write and read the save file through areas and
  // inspect printed messages through consoles.
  FileAreas areas;
  ConsoleRecording consoles;
};

TEST_F(AchievementCache, OneRecordIsUnchangedByStartUpAndShutDown) {
  // The bytes are spelled out by hand so Record's encoding is checked independently before the
  // test relies on it.
  std::string const bytes("\x01\x00\x00\x00hi\x00\x64\x00\x00\x00", 11);
  ASSERT_EQ(Record(1, "hi", 100), bytes);
  areas.WriteSave(kFile, bytes);
  StartUp();
  ASSERT_EQ(g_CacheCount, 1);
  EXPECT_EQ(g_pAchievementCache_First, g_pAchievementCache_Last);
  EXPECT_EQ(g_pAchievementCache_First->m_type, eCacheType_HiScore);
  EXPECT_STREQ(g_pAchievementCache_First->m_pName, "hi");
  EXPECT_EQ(g_pAchievementCache_First->m_value, 100u);
  // Reading the file ends by writing it back, so the list starts clean rather than waiting to be
  // written.
  EXPECT_FALSE(g_CacheDirty) << "the read ends with a write";
  ShutDown();
  EXPECT_EQ(areas.ReadSave(kFile), bytes);
  EXPECT_TRUE(consoles.debug.messages.empty()) << consoles.debug.All();
}

TEST_F(AchievementCache, ReadingTakes2049RecordsAndRewritesTheFileWithThem) {
  std::string file;
  std::string kept;
  // 2060 records with kinds cycling 1, 2, 3; kept holds only i = 0..2048, i.e. 2049 records, so
  // the last one taken is "n2048".
  for (int i = 0; i < 2060; ++i) {
    std::string const record = Record(1 + i % 3, "n" + std::to_string(i), static_cast<uint32_t>(i));
    file += record;
    if (i < 2049) kept += record;
  }
  areas.WriteSave(kFile, file);
  StartUp();
  EXPECT_EQ(g_CacheCount, 2049);
  EXPECT_STREQ(g_pAchievementCache_Last->m_pName, "n2048");
  EXPECT_EQ(areas.ReadSave(kFile), kept) << "rewritten at once with the records taken";

  // Full: a further record is refused, and the file stays.
  unsigned value = 7;
  // With 2049 held the add is refused, so neither the count nor the file changes, and shutdown
  // leaves the same bytes.
  AddAchievementCacheBlock(eCacheType_HiScore, "late", &value);
  EXPECT_EQ(g_CacheCount, 2049);
  ShutDown();
  EXPECT_EQ(areas.ReadSave(kFile), kept);
}

TEST_F(AchievementCache, TheLimitRefusesOnlyBeyond2048Held) {
  std::string file;
  // Exactly 2048 records make it possible to test the boundary on both sides: with 2048 held an
  // add is taken, and with 2049 held it is refused.
  for (int i = 0; i < 2048; ++i) file += Record(1, "x", 1);
  areas.WriteSave(kFile, file);
  // With an empty list this call reads the file and adds nothing of its own, as the count of 2048
  // shows.
  UpdateCache(eCacheType_HiScore, nullptr, nullptr);
  ASSERT_EQ(g_CacheCount, 2048);
  unsigned value = 1;
  AddAchievementCacheBlock(eCacheType_HiScore, "y", &value);
  EXPECT_EQ(g_CacheCount, 2049) << "2048 held: one more is taken";
  AddAchievementCacheBlock(eCacheType_HiScore, "z", &value);
  EXPECT_EQ(g_CacheCount, 2049);
  EXPECT_STREQ(g_pAchievementCache_Last->m_pName, "y");
  // An accepted record is written to the file at once, after the 2048 read ones.
  EXPECT_EQ(areas.ReadSave(kFile), file + Record(1, "y", 1));
}

TEST_F(AchievementCache, NoFileAndNoRecordsWriteNoFile) {
  StartUp();
  EXPECT_EQ(g_CacheCount, 0);
  ShutDown();
  EXPECT_FALSE(areas.SaveHas(kFile));
  // Start-up without a file and shutdown with an empty list create no file and print nothing.
  EXPECT_TRUE(consoles.debug.messages.empty()) << "a missing file is not reported: " << consoles.debug.All();
}

TEST_F(AchievementCache, ARecordCutShortAtTheEndIsDropped) {
  // A whole kind-2 record ahead of each damaged tail; every case must keep exactly this record and
  // drop the tail.
  std::string const whole = Record(2, "first", FloatBits(0.5f));
  struct Case {
    char const* what;
    std::string tail;
  } const cases[] = {
      {"part of a kind", std::string("\x01\x00\x00", 3)},
      {"a name without its zero byte", U32(1) + "ab"},
      {"two value bytes", U32(1) + std::string("ab\0\x05\x00", 5)},
      {"no value", U32(3) + std::string("ab\0", 3)},
  };
  // Each case cuts off in a different place: inside the kind, inside the name, inside the value,
  // or before the value starts. Reading stops at the cut, and the rewrite removes the tail from
  // the file.
  for (Case const& c : cases) {
    Achievement_ClearCache();
    areas.WriteSave(kFile, whole + c.tail);
    UpdateCache(eCacheType_HiScore, nullptr, nullptr);
    EXPECT_EQ(Names(), std::vector<std::string>{"first"}) << c.what;
    EXPECT_EQ(areas.ReadSave(kFile), whole) << c.what << ": the file keeps the records taken";
  }

  // Nothing whole in the file: nothing is taken, and an empty list is never written.
  Achievement_ClearCache();
  // No zero byte follows the name, so not even one record is whole.
  std::string const cut = U32(1) + "abc";
  areas.WriteSave(kFile, cut);
  UpdateCache(eCacheType_HiScore, nullptr, nullptr);
  EXPECT_EQ(g_CacheCount, 0);
  // Flushing an empty list leaves the file untouched instead of truncating it.
  FlushAchievementCache();
  EXPECT_EQ(areas.ReadSave(kFile), cut);
}

TEST_F(AchievementCache, AFilledListIsNotReadAgainAndNoPlayerMeansNoFile) {
  areas.WriteSave(kFile, Record(1, "a", 1));
  UpdateCache(eCacheType_HiScore, nullptr, nullptr);
  // The file is replaced after the list has been filled; adding then goes by the list, not the new
  // file, and rewrites the file as a + d, with eCacheType_Achievement stored as kind 2.
  areas.WriteSave(kFile, Record(1, "b", 2) + Record(1, "c", 3));
  unsigned value = 9;
  CacheAchievement(eCacheType_Achievement, "d", &value);
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "d"})) << "the list was not empty: the file is not read";
  EXPECT_EQ(areas.ReadSave(kFile), Record(1, "a", 1) + Record(2, "d", 9));

  // A service with no player: reading and writing the file are both skipped.
  FakeAchievementService service(false);
  service.player = nullptr;
  Achievement_ClearCache();
  areas.WriteSave(kFile, Record(1, "e", 5));
  UpdateCache(eCacheType_HiScore, nullptr, nullptr);
  EXPECT_EQ(g_CacheCount, 0) << "no player: nothing is read";
  // Without a player the record is still held in memory (count 1), but the file keeps "e" and
  // nothing is marked dirty.
  AddAchievementCacheBlock(eCacheType_HiScore, "f", &value);
  EXPECT_EQ(g_CacheCount, 1);
  EXPECT_EQ(areas.ReadSave(kFile), Record(1, "e", 5)) << "no player: nothing is written";
  EXPECT_FALSE(g_CacheDirty);
}

// The upload machine against an online service: one post at a time, the next post the step after a
// success, and a pause of 600 steps after a failure or a record of unknown kind.
class UploadMachine : public AchievementCache {
 protected:
  // Each UpdateWexoFunctions call is one platform step, and each step advances the upload machine
  // by at most one move.
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) UpdateWexoFunctions();
  }
  // Built with the default arguments, so after StartUp an online system exists (the first test
  // asserts Get_AchievementSystem).
  FakeAchievementService service;
};

TEST_F(UploadMachine, PostsRecordsOneAtATimeAndRetriesAFailureAfterTheWait) {
  std::string const score = Record(1, "score", 100);
  std::string const progress = Record(2, "progress", FloatBits(50.5f));
  std::string const increment = Record(3, "increment", FloatBits(2.0f));
  areas.WriteSave(kFile, score + progress + increment);
  StartUp();
  ASSERT_TRUE(Get_AchievementSystem());
  ASSERT_EQ(g_CacheCount, 3);

  // The first step posts the head record and the machine waits in Posting until an answer arrives.
  Step();
  EXPECT_EQ(service.calls, std::vector<std::string>{"PostHiScore(1,score,100)"});
  EXPECT_EQ(g_ComsState.load(), eComsState_Posting);
  Step(3);
  EXPECT_EQ(service.calls.size(), 1u) << "posting waits for the service's answer";

  // Threaded_UpdateComsState stands in for the service's answer. The next step removes the posted
  // record, rewrites the file and returns to Idle without posting.
  Threaded_UpdateComsState(eComsState_Posted);
  Step();
  EXPECT_EQ(g_ComsState.load(), eComsState_Idle);
  EXPECT_EQ(Names(), (std::vector<std::string>{"progress", "increment"}));
  EXPECT_EQ(areas.ReadSave(kFile), progress + increment);
  EXPECT_EQ(service.calls.size(), 1u) << "the next post comes the following step";

  Step();
  ASSERT_EQ(service.calls.size(), 2u);
  EXPECT_EQ(service.calls[1], "PostAchievement(2,progress,50.5)");
  // On failure the record is not removed: it moves to the list's end and the file is rewritten in
  // the new order.
  Threaded_UpdateComsState(eComsState_Failed);
  Step();
  EXPECT_EQ(g_ComsState.load(), eComsState_Waiting);
  EXPECT_EQ(g_CacheCount, 3 - 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"increment", "progress"})) << "a failed record goes to the end";
  EXPECT_EQ(areas.ReadSave(kFile), increment + progress);

  // After the failing step, ACHIEVEMENT_RETRY_STEPS - 1 steps still wait, one more returns to
  // Idle, and only the step after that posts "increment".
  Step(ACHIEVEMENT_RETRY_STEPS - 1);
  EXPECT_EQ(g_ComsState.load(), eComsState_Waiting);
  Step();
  EXPECT_EQ(g_ComsState.load(), eComsState_Idle);
  EXPECT_EQ(service.calls.size(), 2u);
  Step();
  ASSERT_EQ(service.calls.size(), 3u);
  EXPECT_EQ(service.calls[2], "PostAchievement(3,increment,2)");
}

TEST_F(UploadMachine, ARecordOfUnknownKindIsDroppedWithTheWait) {
  // Kind 9 matches no post; the record is dropped from the list and the file without a call, and
  // the same wait as a failure begins.
  areas.WriteSave(kFile, Record(9, "odd", 1) + Record(1, "score", 5));
  StartUp();
  Step();
  EXPECT_TRUE(service.calls.empty());
  EXPECT_EQ(Names(), std::vector<std::string>{"score"});
  EXPECT_EQ(areas.ReadSave(kFile), Record(1, "score", 5));
  EXPECT_EQ(g_ComsState.load(), eComsState_Waiting);
  EXPECT_EQ(g_SleepCount, ACHIEVEMENT_RETRY_STEPS);
  // The wait takes ACHIEVEMENT_RETRY_STEPS steps to end in Idle, and the post comes on the step
  // after.
  Step(ACHIEVEMENT_RETRY_STEPS);
  EXPECT_TRUE(service.calls.empty());
  Step();
  EXPECT_EQ(service.calls, std::vector<std::string>{"PostHiScore(1,score,5)"});
}

TEST_F(UploadMachine, AnAnswerGivenInsideThePostIsKept) {
  // Answers Posted from inside the post, so the test checks that the machine does not then
  // overwrite that answer with Posting.
  struct Eager : FakeAchievementService {
    int PostHiScore(eCacheType kind, char const* name, int value) override {
      FakeAchievementService::PostHiScore(kind, name, value);
      Threaded_UpdateComsState(eComsState_Posted);
      return 0;
    }
  };
  Eager eager;
  areas.WriteSave(kFile, Record(1, "a", 1) + Record(1, "b", 2));
  StartUp();
  // Step 1 posts a (the state stays Posted), step 2 removes it, step 3 posts b, step 4 removes b
  // and step 5 has nothing left to do.
  Step();
  EXPECT_EQ(g_ComsState.load(), eComsState_Posted);
  Step(2);
  EXPECT_EQ(eager.calls, (std::vector<std::string>{"PostHiScore(1,a,1)", "PostHiScore(1,b,2)"}));
  Step(2);
  EXPECT_EQ(g_CacheCount, 0);
  // The last removal empties the list, and an empty list is not written, so the file still holds
  // b.
  EXPECT_EQ(areas.ReadSave(kFile), Record(1, "b", 2)) << "an empty list is never written";
}

TEST_F(AchievementCache, WithoutAnOnlineSystemTheMachineNeverRuns) {
  areas.WriteSave(kFile, Record(1, "score", 5));
  // The service built with false leaves no online system, so three steps post nothing and the
  // record stays.
  FakeAchievementService offline(false);
  StartUp();
  for (int i = 0; i < 3; ++i) UpdateWexoFunctions();
  EXPECT_TRUE(offline.calls.empty());
  EXPECT_EQ(g_CacheCount, 1);
  EXPECT_EQ(g_ComsState.load(), eComsState_Idle);
}

}  // namespace
