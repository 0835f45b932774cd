// The profiler in a whole engine run on the written trace game: "-profiledump" writes the file in the save
// area on its interval and at game end, a frame's step sections sit under its step node, and a file that
// cannot be opened does not stop profiling. The profiler reads a scripted clock; the frame loop its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine_run.h"
#include "net/profiler.h"
#include "runner/load/game_flags.h"
#include "runner/run/startup_flags.h"
#include "trace_runner/trace_descriptor.h"

namespace {

int64_t s_now = 0;
int64_t ScriptedClock() { return s_now; }

constexpr uint32_t Id(int kind, int index) { return static_cast<uint32_t>(kind) << 28 | static_cast<uint32_t>(index); }

class ProfileDumpRun : public EngineRunTest {
 protected:
  void SetUp() override {
    EngineRunTest::SetUp();
    savedClock_ = g_pProfilerClock;
    g_pProfilerClock = ScriptedClock;
    s_now = 1000000;
  }
  void TearDown() override {
    EngineRunTest::TearDown();
    g_Profiler.Clean();
    g_pProfilerClock = savedClock_;
    g_ProfileDumpFileName.clear();
    g_ProfileDumpInterval = 0;
  }
  void Start(const std::string& switches) {
    TraceGameOptions options;
    options.gate = Gate::None;
    StartEngine(options, TraceInitLLVM, switches);
  }
  // One frame, two seconds after the last on the profiler's clock.
  static void Frame() {
    s_now += 2000000;
    RunFrame();
  }
  static int Child(int parent, uint32_t id) {
    if (parent < 0) return -1;
    for (int n = g_Profiler.NodeAt(parent).firstChild; n != -1; n = g_Profiler.NodeAt(n).nextSibling)
      if (g_Profiler.NodeAt(n).id == id) return n;
    return -1;
  }

 private:
  int64_t (*savedClock_)() = nullptr;
};

TEST_F(ProfileDumpRun, TheDumpIsWrittenOnItsIntervalAndAtGameEnd) {
  Start("-profiledump prof.txt 5");
  ASSERT_TRUE(g_Profiler.Enabled());
  Frame();  // starts the interval
  Frame();
  Frame();
  EXPECT_FALSE(areas.SaveHas("prof.txt")) << "four seconds since the interval started";
  Frame();
  ASSERT_TRUE(areas.SaveHas("prof.txt")) << "six seconds";
  const std::string dump = areas.ReadSave("prof.txt");
  const std::string first = dump.substr(0, dump.find('\n'));
  EXPECT_TRUE(first.size() >= 8 && first.compare(first.size() - 8, 8, " (Linux)") == 0) << first;
  EXPECT_NE(dump.find("Frame Count:                   4\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\n[DoAStep]  "), std::string::npos) << dump;
  EXPECT_NE(dump.find("\n[HandleStep]  "), std::string::npos) << dump;

  // The step sections of each frame sit under its step node.
  const int step = Child(0, Id(PROFILE_ENGINE, PROFILE_DO_A_STEP));
  ASSERT_NE(step, -1);
  EXPECT_EQ(g_Profiler.NodeAt(step).calls, 4u);
  for (int section : {PROFILE_HANDLE_STEP, PROFILE_HANDLE_COLLISION, PROFILE_UPDATE_ACTIVE_LISTS}) {
    const int node = Child(step, Id(PROFILE_ENGINE, section));
    ASSERT_NE(node, -1) << pszEngineTagNames[section];
    EXPECT_GE(g_Profiler.NodeAt(node).calls, 4u) << pszEngineTagNames[section];
  }

  // A paced frame times its wait at the top of the tree.
  std::remove((areas.save() + "prof.txt").c_str());
  g_bRoomSpeedSync = true;
  Frame();
  g_bRoomSpeedSync = false;
  const int wait = Child(0, Id(PROFILE_ENGINE, PROFILE_ROOM_SPEED_SYNC));
  ASSERT_NE(wait, -1);
  EXPECT_EQ(g_Profiler.NodeAt(wait).calls, 1u);
  StopEngine();
  ASSERT_TRUE(areas.SaveHas("prof.txt")) << "the game end writes it once more";
  EXPECT_NE(areas.ReadSave("prof.txt").find("Frame Count:                   5\n"), std::string::npos);
}

TEST_F(ProfileDumpRun, AFileThatCannotBeOpenedLeavesProfilingOn) {
  Start("-profiledump \"" + areas.root() + "/missing/prof.txt\" 1");
  EXPECT_EQ(g_Profiler.DumpFileName(), areas.root() + "/missing/prof.txt");
  Frame();
  Frame();
  Frame();
  EXPECT_NE(console.All().find("...FAILED to open file\n"), std::string::npos);
  EXPECT_EQ(g_Profiler.Frames(), 3);
}

TEST_F(ProfileDumpRun, WithoutADumpFileProfilingWaitsAndADebugDataFileHasNoProfiler) {
  Start("");
  EXPECT_TRUE(g_Profiler.Initialised());
  EXPECT_FALSE(g_Profiler.Enabled());
  Frame();
  EXPECT_FALSE(g_bProfile);
  EXPECT_EQ(g_Profiler.Frames(), 0) << "an unprofiled frame records nothing";
  EXPECT_EQ(g_Profiler.NodeCount(), 1);

  g_Profiler.Clean();
  const int32_t debugBuild = g_DebugBuild;
  g_DebugBuild = 1;
  testing::internal::CaptureStdout();
  Run_Start();
  testing::internal::GetCapturedStdout();
  g_DebugBuild = debugBuild;
  EXPECT_FALSE(g_Profiler.Initialised());
}

}  // namespace
