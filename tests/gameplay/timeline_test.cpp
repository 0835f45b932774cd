// Time lines: moment search and edits, the entry word, preparation, and the timeline_* built-ins by name.
#include "gameplay/timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "code/error.h"
#include "code/function_table.h"
#include "datafile/paths.h"
#include "game_table.h"
#include "gameplay/gameplay_load.h"
#include "gameplay/timeline_functions.h"
#include "resource/resource_functions.h"
#include "runner/event/event.h"
#include "runner/event/event_context.h"
#include "runner/load_fixture.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"
#include "support/memory_refusal.h"
#include "support/recording_console.h"
#include "support/twin_deletion.h"

namespace {

// Builds a time line on the heap with one moment per listed step, each holding entry word 0. The
// caller either deletes it or passes it to TimeLine_Insert, as the tests below do.
CTimeLine* Steps(std::vector<int> steps) {
  auto* line = new CTimeLine();
  for (int step : steps) line->AddMoment(step, 0);
  return line;
}

// Reads the steps by index from 0 to GetCount() - 1, so the result shows the order in which the
// line keeps its moments.
std::vector<int> StepsOf(const CTimeLine& line) {
  std::vector<int> out;
  for (int i = 0; i < line.GetCount(); ++i) out.push_back(line.GetStep(i));
  return out;
}

// Both helpers call built-ins by name with no self or other instance; Name reads the text result
// of timeline_get_name.
double Num(const char* name, std::vector<double> values) { return CallGame(name, nullptr, nullptr, values); }
std::string Name(double index) { return CallGameText("timeline_get_name", index); }

class TimeLines : public ::testing::Test {
 protected:
  void SetUp() override {
    FINALIZE_Code_Function();
    InitResourceFunctions();
  }
  // Frees every time line and resets the function and error state, so each TimeLines test's first
  // timeline_add returns index 0, as both tests expect.
  void TearDown() override {
    TimeLine_FreeAll();
    FINALIZE_Code_Function();
    INITIALIZE_Code_Error();
  }
};

// With steps {10, 20, 30}, FindLarger gives the first index whose step is at least x, and
// FindSmaller gives the last index whose step is at most x. So 25 gives 2 and 1, 20 gives 1 and 1,
// 31 gives 3 (one past the end) and 2, and 5 gives 0 and -1. On an empty line, out-of-range reads
// return 0.
TEST(TimeLine, FindLargerAndSmallerAndExactFind) {
  CTimeLine* line = Steps({10, 20, 30});
  const struct {
    double x;
    int larger, smaller;
  } cases[] = {{25, 2, 1}, {31, 3, 2}, {5, 0, -1}, {20, 1, 1}, {30, 2, 2}};
  for (const auto& c : cases) {
    EXPECT_EQ(line->FindLarger(c.x), c.larger) << c.x;
    EXPECT_EQ(line->FindSmaller(c.x), c.smaller) << c.x;
  }
  EXPECT_EQ(line->Find(20), 1);
  EXPECT_EQ(line->Find(25), -1);
  CTimeLine empty;
  EXPECT_EQ(empty.FindLarger(3), 0);
  EXPECT_EQ(empty.FindSmaller(3), -1);
  EXPECT_EQ(empty.GetStep(0), 0);
  EXPECT_EQ(empty.GetEntry(-1), 0u);
  delete line;
}

// A script moment's entry word is 2 x script + 1: script 7 is stored as 15 and script 2 as 5. The
// odd word sets it apart from an event pointer, and GetEvent decodes it back to a script with a
// null event.
TEST(TimeLine, ScriptMomentsAreOddWordsAndReplaceEvents) {
  CTimeLine line;
  line.AddMoment(10, 0);
  line.AddMoment(50, reinterpret_cast<uintptr_t>(new CEvent()));
  line.AddMomentScript(30, 7);
  EXPECT_EQ(StepsOf(line), (std::vector<int>{10, 30, 50}));
  EXPECT_EQ(line.GetEntry(1), 15u);
  EXPECT_EQ(line.GetEvent(1).script, 7);
  EXPECT_EQ(line.GetEvent(1).event, nullptr);
  line.AddMomentScript(30, 9);  // a moment at the step exists: unchanged
  EXPECT_EQ(line.GetEntry(1), 15u);
  line.MakeMomentScript(50, 2);  // the event is released (the sanitiser checks)
  EXPECT_EQ(line.GetEntry(2), 5u);
  line.AddMomentScript(60, 0);
  line.AddMomentScript(0, 1);
  EXPECT_EQ(StepsOf(line), (std::vector<int>{0, 10, 30, 50, 60}));
  line.DeleteMoment(10);
  // No moment sits at step 11, so this deletion changes nothing.
  line.DeleteMoment(11);
  EXPECT_EQ(StepsOf(line), (std::vector<int>{0, 30, 50, 60}));
  line.Clear();
  EXPECT_EQ(line.GetCount(), 0);
}

// Moments are added while the memory manager grants no new block: the first growth it refuses is reported,
// keeps every moment and adds none; once memory is there again moments are added after the kept ones.
TEST(TimeLine, ARefusedGrowthKeepsTheMomentsAndTheNextAddWorks) {
  struct Row {
    const char* name;
    // With sign -1 the steps are 0, -1, -2 and so on, each below every kept step, so each script
    // moment lands first. This tests growth when inserting at the front as well as when appending.
    int sign;  // the i-th moment's step is sign x i
    std::function<void(CTimeLine&, int)> add;
  };
  const std::vector<Row> rows = {
      {"moment at the end", 1, [](CTimeLine& line, int step) { line.AddMoment(step, 0); }},
      {"script moment first", -1, [](CTimeLine& line, int step) { line.AddMomentScript(step, 3); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CTimeLine line;
    for (int k = 0; k < 5; ++k) line.AddMoment(1000000 + k, 0);
    std::vector<int> kept;
    int i = 0;
    {
      MemoryRefusal refused(1);
      // Before each add, kept records the steps. The loop stops at the first add that leaves the
      // count unchanged, which is the refused growth, and the 100000 cap bounds it if no refusal
      // ever comes.
      for (; i < 100000; ++i) {
        kept = StepsOf(line);
        row.add(line, row.sign * i);
        if (line.GetCount() == static_cast<int>(kept.size())) break;
      }
      EXPECT_FALSE(MemoryRefusal::Reports().empty());
      EXPECT_EQ(StepsOf(line), kept);
    }
    // Now outside the refusal scope, the same step that was refused is added again. Removing that
    // one step must leave exactly the kept moments, in their order.
    row.add(line, row.sign * i);
    std::vector<int> after = StepsOf(line);
    ASSERT_EQ(after.size(), kept.size() + 1);
    after.erase(std::find(after.begin(), after.end(), row.sign * i));
    EXPECT_EQ(after, kept);
  }
}

// Clear runs inside two nested moment scopes. The released event must stay readable until the
// outer scope closes, and reading m_OwnerObjectID there is the check.
TEST(TimeLine, EventsReleasedWhileAMomentRunsLiveUntilItEnds) {
  CTimeLine line;
  auto* event = new CEvent();
  event->m_OwnerObjectID = 5;
  line.AddMoment(1, reinterpret_cast<uintptr_t>(event));
  {
    TimeLineMomentScope running;
    {
      TimeLineMomentScope nested;
      line.Clear();
    }
    EXPECT_EQ(event->m_OwnerObjectID, 5);  // still alive for the running code (the sanitiser checks)
  }
  EXPECT_EQ(line.GetCount(), 0);
}

// Setting Current_Object to -1 first shows that TimeLine_Prepare sets it to the index passed to
// TimeLine_Insert. Event number 9 is the step of the last moment compiled.
TEST_F(TimeLines, PreparationCompilesEachMomentWithItsContext) {
  auto* line = Steps({4, 9});
  TimeLine_Insert(1, line);
  Current_Object = -1;
  EXPECT_TRUE(TimeLine_Prepare());
  EXPECT_EQ(Current_Object, 1);
  EXPECT_EQ(Current_Event_Type, EVENT_TYPE_TIMELINE);
  EXPECT_EQ(Current_Event_Number, 9);
}

// An existing empty line reports max moment 0, while a missing index gives -1 for both max moment
// and size. Clearing step 21, where no moment exists, leaves the size at 3.
TEST_F(TimeLines, BuiltinsEditAndQuery) {
  EXPECT_EQ(Num("timeline_add", {}), 0);
  EXPECT_EQ(Name(0), "__newtimeline0");
  EXPECT_EQ(Num("timeline_exists", {0}), 1);
  EXPECT_EQ(Num("timeline_exists", {1}), 0);
  EXPECT_EQ(Num("timeline_max_moment", {0}), 0);
  EXPECT_EQ(Num("timeline_max_moment", {1}), -1);
  EXPECT_EQ(Num("timeline_size", {1}), -1);
  for (double step : {10, 20, 50}) Num("timeline_moment_add_script", {0, step, 3});
  Num("timeline_moment_add_script", {0, 30, 4});
  Num("timeline_moment_add_script", {0, 30, 5});  // replaces the entry, adds no moment
  const CTimeLine* line = TimeLine_Data(0);
  EXPECT_EQ(StepsOf(*line), (std::vector<int>{10, 20, 30, 50}));
  EXPECT_EQ(line->GetEvent(2).script, 5);
  Num("timeline_moment_clear", {0, 20});
  Num("timeline_moment_clear", {0, 21});
  EXPECT_EQ(Num("timeline_size", {0}), 3);
  EXPECT_EQ(Num("timeline_max_moment", {0}), 50);
  Num("timeline_clear", {0});
  EXPECT_EQ(Num("timeline_size", {0}), 0);
  EXPECT_TRUE(std::isnan(Num("timeline_moment_clear", {4, 1})));  // missing: nothing, no result

  ConsoleRecording consoles;
  // The deprecated built-in only writes a debug line: it returns no value and adds no moment.
  EXPECT_TRUE(std::isnan(Num("timeline_moment_add", {0, 5, 1})));
  EXPECT_EQ(consoles.debug.All(), "timeline_moment_add :: deprecated function\n");
  EXPECT_EQ(Num("timeline_size", {0}), 0);
}

// A deleted slot keeps its index but loses its name, and indices are not reused. The next add gets
// 2, and only slots 1 and 2 are counted. Deleting slot 0 a second time reports the error and
// returns 0.
TEST_F(TimeLines, DeleteEmptiesTheSlotAndTheOthersKeepTheirIndices) {
  Num("timeline_add", {});
  Num("timeline_add", {});
  EXPECT_EQ(Num("timeline_delete", {0}), 1);
  EXPECT_EQ(Name(0), "<undefined>");
  EXPECT_EQ(Name(1), "__newtimeline1");
  EXPECT_EQ(TimeLine_Find("__newtimeline1"), 1);
  EXPECT_EQ(TimeLine_Find("__newtimeline0"), -1);
  double result = 1;
  const std::string out = CaptureErrorOutput([&] { result = Num("timeline_delete", {0}); });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(IsLoggedReport(out, "Trying to delete non-existing timeline.")) << out;
  EXPECT_EQ(Num("timeline_add", {}), 2);
  EXPECT_EQ(CountTimelines(), 2);
}

class TimeLineLoad : public LoaderTest {};

TEST_F(TimeLineLoad, TimeLinesOfOneNameAreDeletedInAnyOrder) {
  datafile::Writer w;
  datafile::WriteHeader(w, Header(15));
  const auto named = [](const char* name) {
    datafile::TimeLineDesc t;
    t.name = name;
    return t;
  };
  // The twin name sits at indices 0, 1 and 3 and the other name at 2. Each run of the lambda
  // resets the loader world and loads the same file again, so every deletion order starts from
  // these four slots.
  datafile::WriteTimeLines(w, {named("tl_twin"), named("tl_twin"), named("tl_other"), named("tl_twin")});
  const std::vector<uint8_t> file = w.Finish();
  ExpectTwinsDeletedInAnyOrder(
      BuiltinTwinTable(
          [&] {
            ResetLoaderWorld();
            ASSERT_TRUE(Load(file));
          },
          "timeline_delete", g_TimeLineFunctionRows, TIMELINE_FUNCTION_COUNT, TimeLine_Find),
      "tl_twin", {0, 1, 3}, "tl_other", 2);
}

}  // namespace
