// The profiler's call tree, frame bracket, text dump and debugger record, read through a scripted clock so
// that every time is exact.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "code/code.h"
#include "code/function_table.h"
#include "core/memory_manager.h"
#include "core/rvalue_conversions.h"
#include "data/buffer.h"
#include "net/profiler.h"
#include "runner/load/game_flags.h"
#include "support/file_areas.h"
#include "support/recording_console.h"
#include "support/temp_directory.h"

namespace {

// The scripted clock: the next queued reading, else the current time.
int64_t s_now = 0;
// When the queue is empty, every read returns `s_now`, so push and pop cost nothing and a node's
// time equals how far the test moves `s_now`.
std::deque<int64_t> s_readings;
int64_t ScriptedClock() {
  if (s_readings.empty()) return s_now;
  const int64_t t = s_readings.front();
  s_readings.pop_front();
  return t;
}

constexpr uint32_t Id(int kind, int index) { return static_cast<uint32_t>(kind) << 28 | static_cast<uint32_t>(index); }

// Swaps in the scripted clock at 1000 µs and clears g_bProfile and g_isVorn; TearDown puts the
// real clock back and clears both flags again.
class ProfilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MemoryManager::Init();
    FINALIZE_Code_Function();
    savedClock_ = g_pProfilerClock;
    g_pProfilerClock = ScriptedClock;
    s_now = 1000;
    s_readings.clear();
    g_bProfile = false;
    g_isVorn = false;
  }
  void TearDown() override {
    profiler.Clean();
    g_pProfilerClock = savedClock_;
    g_bProfile = false;
    g_isVorn = false;
    FINALIZE_Code_Function();
  }

  // Starts a profile and opens a profiled frame.
  void StartProfiling(const char* dumpFile = nullptr, int interval = 0) {
    profiler.Init(dumpFile, interval);
    profiler.Enable(true);
    profiler.BeginFrame();
  }
  // Times a node of `length` microseconds (no nested nodes).
  void Timed(int kind, int index, int64_t length) {
    profiler.Push(kind, index);
    s_now += length;
    profiler.Pop();
  }
  // The child of `parent` with this id, or -1.
  int Child(int parent, uint32_t id) const {
    for (int n = profiler.NodeAt(parent).firstChild; n != -1; n = profiler.NodeAt(n).nextSibling)
      if (profiler.NodeAt(n).id == id) return n;
    return -1;
  }

  CProfiler profiler;

 private:
  int64_t (*savedClock_)() = nullptr;
};

TEST_F(ProfilerTest, NestedNodesKeepThePushOverheadOutOfEveryTime) {
  profiler.Init(nullptr, 0);
  profiler.Enable(true);
  // BeginFrame; push parent (t0, t1); push child (t0, t1); pop child; pop parent; EndFrame.
  s_readings = {1000, 1010, 1013, 1100, 1104, 1150, 1170, 1200};
  profiler.BeginFrame();
  profiler.Push(1, 5);
  profiler.Push(0, 7);
  profiler.Pop();
  profiler.Pop();
  profiler.EndFrame();
  // Every queued reading was used, so the count of clock reads is exact.
  EXPECT_TRUE(s_readings.empty());

  const int parent = Child(0, Id(1, 5));
  ASSERT_NE(parent, -1);
  const int child = Child(parent, Id(0, 7));
  ASSERT_NE(child, -1);
  EXPECT_EQ(profiler.NodeAt(child).calls, 1u);
  EXPECT_EQ(profiler.NodeAt(child).time, 46u) << "from the end of its own push to its pop";
  EXPECT_EQ(profiler.NodeAt(parent).calls, 1u);
  EXPECT_EQ(profiler.NodeAt(parent).time, 153u) << "157 µs less the child's 4 µs push";
  EXPECT_EQ(profiler.Overhead(), 7);
  EXPECT_EQ(profiler.FrameTotal(), 193) << "the frame less the overhead";
  EXPECT_EQ(profiler.CurrentNode(), 0);

  // The next frame publishes this frame's overhead and counts the time between frame starts.
  s_readings = {1300};
  // 1300 - 1000 = 300 is the time from one frame start to the next, and the overhead counter
  // restarts at 0.
  profiler.BeginFrame();
  EXPECT_EQ(g_ProfileCodeTime, 7);
  EXPECT_EQ(profiler.Overhead(), 0);
  EXPECT_EQ(profiler.BetweenFramesTotal(), 300);
}

TEST_F(ProfilerTest, ANodeIsItsIdUnderItsParent) {
  // A node is keyed by its id together with its parent, so built-in 7 under script 5 and under
  // script 6 are separate nodes; over two rounds each gets 2 calls and 2 × 10 = 20 µs.
  StartProfiling();
  for (int round = 0; round < 2; ++round) {
    for (int script : {5, 6}) {
      profiler.Push(1, script);
      Timed(0, 7, 10);
      profiler.Pop();
    }
  }
  EXPECT_EQ(profiler.NodeCount(), 5) << "root, two scripts and the built-in under each";
  const int under5 = Child(Child(0, Id(1, 5)), Id(0, 7));
  const int under6 = Child(Child(0, Id(1, 6)), Id(0, 7));
  ASSERT_NE(under5, -1);
  ASSERT_NE(under6, -1);
  EXPECT_NE(under5, under6);
  EXPECT_EQ(profiler.NodeAt(under5).calls, 2u);
  EXPECT_EQ(profiler.NodeAt(under6).time, 20u);
}

TEST_F(ProfilerTest, AddNodeDirectAddsOneCallUnderTheCurrentNodeWhileProfiling) {
  StartProfiling();
  // AddNodeDirect records only while g_bProfile is true; it adds one call and the given time under
  // the current node, here 250 + 50 = 300 over 2 calls.
  g_bProfile = true;
  profiler.Push(1, 5);
  profiler.AddNodeDirect(6, 11, 250);
  profiler.AddNodeDirect(6, 11, 50);
  profiler.Pop();
  const int added = Child(Child(0, Id(1, 5)), Id(6, 11));
  ASSERT_NE(added, -1);
  EXPECT_EQ(profiler.NodeAt(added).calls, 2u);
  EXPECT_EQ(profiler.NodeAt(added).time, 300u);

  g_bProfile = false;
  profiler.AddNodeDirect(6, 12, 250);
  // Still 3 nodes (root, script 5 and the added node), because nothing was added while g_bProfile
  // was false.
  EXPECT_EQ(profiler.NodeCount(), 3);
}

TEST_F(ProfilerTest, TheFrameBracketDecidesWhetherTheFrameIsProfiled) {
  struct Case {
    bool enabled, paused, profiled;
  };
  // A frame is profiled only when profiling is enabled and not paused.
  for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{true, true, false},
                       Case{false, true, false}}) {
    SCOPED_TRACE(testing::Message() << "enabled " << c.enabled << " paused " << c.paused);
    profiler.Init(nullptr, 0);
    profiler.Enable(c.enabled);
    profiler.Pause(c.paused);
    // g_bProfile starts opposite to the expected value, so BeginFrame must set it either way.
    g_bProfile = !c.profiled;
    profiler.BeginFrame();
    EXPECT_EQ(g_bProfile, c.profiled);
    EXPECT_EQ(profiler.InFrame(), c.profiled);
    profiler.EndFrame();
    // Only profiled frames are counted, and EndFrame always closes the frame.
    EXPECT_EQ(profiler.Frames(), c.profiled ? 1 : 0);
    EXPECT_FALSE(profiler.InFrame());
  }

  StartProfiling();
  profiler.Pause(true);
  // Pausing and disabling clear g_bProfile at once, without waiting for a frame boundary.
  EXPECT_FALSE(g_bProfile);
  profiler.Pause(false);
  profiler.BeginFrame();
  EXPECT_TRUE(g_bProfile);
  profiler.Enable(false);
  EXPECT_FALSE(g_bProfile);
}

TEST_F(ProfilerTest, TheTablesStartSmallAndGrow) {
  StartProfiling();
  EXPECT_EQ(profiler.NodeCapacity(), 128);
  EXPECT_EQ(profiler.StackCapacity(), 10);
  // The root plus 126 nodes makes 127, still inside 128.
  for (int i = 0; i < 126; ++i) Timed(0, i, 1);
  EXPECT_EQ(profiler.NodeCount(), 127);
  EXPECT_EQ(profiler.NodeCapacity(), 128);
  // The 128th node doubles the table, and nodes keep their order, so index 127 is the last one
  // added.
  Timed(0, 126, 1);
  EXPECT_EQ(profiler.NodeCount(), 128);
  EXPECT_EQ(profiler.NodeCapacity(), 256) << "doubled when the count reached capacity - 1";
  EXPECT_EQ(profiler.NodeAt(127).id, Id(0, 126));

  // Eleven nested pushes go past the stack's 10 entries, doubling it to 20.
  for (int depth = 0; depth < 11; ++depth) profiler.Push(1, depth);
  EXPECT_EQ(profiler.StackCapacity(), 20);
  for (int depth = 0; depth < 11; ++depth) profiler.Pop();
  EXPECT_EQ(profiler.StackDepth(), 0);
  profiler.Pop();  // one too many: nothing happens
  EXPECT_EQ(profiler.CurrentNode(), 0);
}

TEST_F(ProfilerTest, InitChoosesTheStreamAndTheDumpFile) {
  // Init without a file leaves profiling disabled, and it streams samples unless g_isVorn is set.
  FileAreas areas;
  profiler.Init(nullptr, 0);
  EXPECT_TRUE(profiler.Initialised());
  EXPECT_FALSE(profiler.Enabled()) << "without a file the debugger switches profiling on";
  EXPECT_TRUE(profiler.Streaming());
  g_isVorn = true;
  profiler.Init(nullptr, 0);
  EXPECT_FALSE(profiler.Streaming()) << "newer data files have no sample stream";
  g_isVorn = false;

  // A bare file name is placed in the save area, and a file name enables profiling and turns the
  // stream off.
  profiler.Init("prof.txt", 5);
  EXPECT_TRUE(profiler.Enabled());
  EXPECT_FALSE(profiler.Streaming());
  EXPECT_EQ(profiler.DumpFileName(), areas.save() + "prof.txt");
  profiler.Init("logs/prof.txt", 5);
  EXPECT_EQ(profiler.DumpFileName(), "logs/prof.txt") << "a name with a folder part is used as given";
  // Init resets the state, leaving the profile unpaused, with only the root node and g_bProfile
  // cleared.
  EXPECT_FALSE(profiler.Paused());
  EXPECT_EQ(profiler.NodeCount(), 1);
  EXPECT_FALSE(g_bProfile);
}

// A dump of ten frames: two event scripts, one running three times a frame, call the same built-in; two
// nodes of unknown names tie on time and keep the order in which they first appeared.
class ProfilerDumpTest : public ProfilerTest {
 protected:
  // Function_Add gives instance_create index 0 and draw_sprite index 1, and the two CCode objects
  // take code indexes 0 (ship) and 1 (rock), matching the kind-1 pushes below.
  void SetUp() override {
    ProfilerTest::SetUp();
    savedName_ = g_pGameDisplayName;
    g_pGameDisplayName = "Rocks";
    Function_Add("instance_create", nullptr, 3, false);
    Function_Add("draw_sprite", nullptr, 4, false);
    drawSprite_ = 1;
    ship_ = new CCode(0, false);
    ship_->m_pName = "obj_ship_Step";
    rock_ = new CCode(1, false);
    rock_->m_pName = "obj_rock_Step";
  }
  void TearDown() override {
    delete ship_;
    delete rock_;
    g_pGameDisplayName = savedName_;
    ProfilerTest::TearDown();
  }
  void RunFrames(int frames) {
    // Each frame runs rock three times at 100 + 20 µs and ship once at 10 + 40 µs, then adds 500
    // µs, for 910 µs of clock per frame; the direct nodes are added in the first frame only.
    for (int f = 0; f < frames; ++f) {
      profiler.BeginFrame();
      profiler.BeginStep();
      for (int i = 0; i < 3; ++i) {
        profiler.Push(1, 1);
        s_now += 100;
        Timed(0, drawSprite_, 20);
        profiler.Pop();
      }
      profiler.Push(1, 0);
      s_now += 10;
      Timed(0, drawSprite_, 40);
      profiler.Pop();
      if (first_) {
        profiler.AddNodeDirect(6, 99, 8);
        profiler.AddNodeDirect(5, 3, 4);
        profiler.AddNodeDirect(5, 3, 4);
        first_ = false;
      }
      profiler.EndStep();
      s_now += 500;
      profiler.EndFrame();
    }
  }

  FileAreas areas;
  int drawSprite_ = 0;

 private:
  CCode* ship_ = nullptr;
  CCode* rock_ = nullptr;
  const char* savedName_ = nullptr;
  bool first_ = true;
};

TEST_F(ProfilerDumpTest, TheDumpListsMergedRowsByTime) {
  ConsoleRecording consoles;
  profiler.Init("prof.txt", 0);
  RunFrames(10);
  profiler.DumpProfileData();
  const std::string dump = areas.ReadSave("prof.txt");
  EXPECT_EQ(dump, ReadFileBytes(std::string(MX_FIXTURES_DIR) + "/profile_dump.txt"));
  // The dump also announces its full path on the debug console.
  EXPECT_EQ(consoles.debug.All(), "Dumping profile data to " + areas.save() + "prof.txt\n");

  // A dump resets nothing: the next one, ten frames on, covers all twenty.
  RunFrames(10);
  profiler.ProfileDump();
  const std::string again = areas.ReadSave("prof.txt");
  EXPECT_NE(again.find("Frame Count:                   20\n"), std::string::npos) << again;
  // After 20 frames rock has run 60 times at 120 µs: 0.360 ms per frame, 0.120 ms per call and
  // 3.000 calls per frame.
  EXPECT_NE(again.find("obj_rock_Step                                      0.360        0.120        3.000\n"),
            std::string::npos)
      << again;
}

TEST_F(ProfilerDumpTest, ADumpWithoutFramesOrWithAnOpenNodeDividesByNothing) {
  profiler.Init("prof.txt", 0);
  profiler.DumpProfileData();
  // With no frames, the average frame time is printed as 0.00 rather than computed by dividing by
  // zero.
  EXPECT_NE(areas.ReadSave("prof.txt").find("Average frame time(ms):        0.00\n"), std::string::npos);

  RunFrames(1);
  profiler.BeginFrame();
  profiler.Push(1, 1);  // still open: no completed call yet under this parent
  // Node (0, 0) is instance_create; it is still open under rock, so it has no completed call, and
  // its row prints zeros.
  profiler.Push(0, 0);
  profiler.DumpProfileData();
  const std::string dump = areas.ReadSave("prof.txt");
  EXPECT_NE(dump.find("instance_create                                    0.000        0.000        0.000\n"),
            std::string::npos)
      << dump;
}

TEST_F(ProfilerDumpTest, ALongNameIsCutToTheLineLength) {
  const std::string name(1500, 'n');
  CCode longName(2, false);
  longName.m_pName = name.c_str();
  profiler.Init("prof.txt", 0);
  RunFrames(1);
  profiler.BeginFrame();
  // The 5000 µs gives the long-named node, code index 2, a row of its own in the dump.
  Timed(1, 2, 5000);
  profiler.EndFrame();
  profiler.DumpProfileData();
  const std::string dump = areas.ReadSave("prof.txt");
  const size_t row = dump.find("nnnn");
  ASSERT_NE(row, std::string::npos);
  // The row is cut to 1021 characters before its newline, and the row after it begins with the
  // engine tag.
  EXPECT_EQ(dump.find('\n', row) - row, 1021u);
  EXPECT_EQ(dump.substr(dump.find('\n', row) + 1, 10), "[DoAStep] ") << "the next row follows";
}

TEST_F(ProfilerDumpTest, AFileThatCannotBeOpenedIsReportedAndProfilingGoesOn) {
  struct Case {
    std::string name;
  };
  // One path has a folder that does not exist, and the other is an 1100-character name; neither
  // can be opened.
  for (const Case& c : {Case{areas.root() + "/missing/prof.txt"}, Case{std::string(1100, 'p')}}) {
    ConsoleRecording consoles;
    profiler.Init(c.name.c_str(), 1);
    RunFrames(1);
    // Two seconds is more than the one-second interval, so the second frame tries to dump.
    s_now += 2000000;
    RunFrames(1);
    EXPECT_EQ(profiler.Frames(), 2);
    EXPECT_TRUE(g_bProfile);
    ASSERT_EQ(consoles.debug.messages.size(), 2u);
    // The failure is reported after the announcing message, and profiling carries on through both
    // frames.
    EXPECT_EQ(consoles.debug.messages[1], "...FAILED to open file\n");
  }
}

TEST_F(ProfilerDumpTest, AnIntervalDumpsWhenMoreThanItHasPassed) {
  profiler.Init("prof.txt", 5);
  RunFrames(1);  // the first profiled frame starts the interval
  // Each RunFrames frame moves the clock 910 µs, so this puts the second frame exactly five
  // seconds after the first, and one more microsecond tips the third frame past the interval.
  s_now += 5000000 - 910;
  RunFrames(1);
  EXPECT_FALSE(areas.SaveHas("prof.txt")) << "exactly five seconds is not more";
  s_now += 1;
  RunFrames(1);
  EXPECT_TRUE(areas.SaveHas("prof.txt"));
  // The dump made on the third frame includes that frame.
  EXPECT_NE(areas.ReadSave("prof.txt").find("Frame Count:                   3\n"), std::string::npos);
}

// Reads the record back as the debugger would.
class RecordReader {
 public:
  // Rewinds on construction so that reads start at the record's first value; each Next expects a
  // read status of 0.
  explicit RecordReader(IBuffer& buffer) : buffer_(buffer) { buffer_.Seek(eBuffer_Start, 0); }
  double Next(eBuffer_Type type) {
    RValue v{};
    EXPECT_EQ(buffer_.Read(type, &v), 0);
    return REAL_RValue(&v);
  }
  int32_t S32() { return static_cast<int32_t>(Next(eBuffer_S32)); }
  uint32_t U32() { return static_cast<uint32_t>(Next(eBuffer_U32)); }
  float F32() { return static_cast<float>(Next(eBuffer_F32)); }

 private:
  IBuffer& buffer_;
};

TEST_F(ProfilerTest, TheDebuggerRecordIsZeroBeforeAFrameAndInsideOne) {
  profiler.Init(nullptr, 0);
  profiler.Enable(true);
  for (bool inFrame : {false, true}) {
    SCOPED_TRACE(inFrame ? "inside a frame" : "before any profiled frame");
    if (inFrame) {
      profiler.BeginFrame();
      Timed(1, 3, 40);
      profiler.EndFrame();
      profiler.BeginFrame();
    }
    IBuffer buffer(0, eBuffer_Grow, 1);
    profiler.WriteProfileData(&buffer);
    // Only four bytes were written: a single zero count.
    EXPECT_EQ(buffer.Seek(eBuffer_Relative, 0), 4);
    RecordReader read(buffer);
    EXPECT_EQ(read.S32(), 0);
  }
  // A zero record leaves the profile as it was, unlike a full record, which resets it.
  EXPECT_EQ(profiler.Frames(), 1) << "nothing was handed over, so nothing was reset";
}

TEST_F(ProfilerTest, TheDebuggerRecordCarriesTheTreeAndTheSampleStream) {
  StartProfiling();  // streaming: no dump file, an older data file
  // Frame start at 1000; BeginStep at 1030; the node runs 40 µs to 1070; EndStep at 1075 gives the
  // step node 45 µs; EndFrame at 1175 gives 175 µs.
  s_now += 30;
  profiler.BeginStep();
  Timed(1, 3, 40);
  s_now += 5;
  profiler.EndStep();
  s_now += 100;
  profiler.EndFrame();

  IBuffer buffer(0, eBuffer_Grow, 1);
  profiler.WriteProfileData(&buffer);
  const int written = buffer.Seek(eBuffer_Relative, 0);
  RecordReader read(buffer);
  EXPECT_EQ(read.S32(), 1);
  // The frame and step times as milliseconds: 0.175 and 0.045.
  EXPECT_FLOAT_EQ(read.F32(), 0.175f);
  EXPECT_FLOAT_EQ(read.F32(), 0.045f);
  EXPECT_FLOAT_EQ(read.F32(), 0.0f);
  EXPECT_EQ(read.S32(), 3);
  // Per node: record id, calls, time, first child, next sibling.
  const std::vector<std::vector<int64_t>> nodes = {{0, 0, 0, 1, -1}, {600021, 1, 45, 2, -1}, {100003, 1, 40, -1, -1}};
  for (const auto& node : nodes) {
    EXPECT_EQ(read.U32(), node[0]);
    EXPECT_EQ(read.U32(), node[1]);
    EXPECT_EQ(read.U32(), node[2]);
    EXPECT_EQ(read.S32(), node[3]);
    EXPECT_EQ(read.S32(), node[4]);
  }
  EXPECT_EQ(read.U32(), 1u) << "a sample stream follows";
  // The frame: frame time, step time, node count, then per node its id, frame time and links
  // (next sibling x 65536 + first child & 0xFFFF).
  const std::vector<int32_t> stream = {175, 45, 3, 0, 0, -65535, 600021, 45, -65534, 100003, 40, -1};
  for (int32_t word : stream) EXPECT_EQ(read.S32(), word);
  EXPECT_EQ(buffer.Seek(eBuffer_Relative, 0), written) << "nothing more";
  // Writing a full record resets the frame count, the tree down to the root, and the stream.
  EXPECT_EQ(profiler.Frames(), 0) << "the record resets the profile";
  EXPECT_EQ(profiler.NodeCount(), 1);
  EXPECT_EQ(profiler.StreamWords(), 0);

  // Without a stream the record ends in 0.
  g_isVorn = true;
  StartProfiling();
  Timed(1, 3, 40);
  profiler.EndFrame();
  IBuffer plain(0, eBuffer_Grow, 1);
  profiler.WriteProfileData(&plain);
  const int size = plain.Seek(eBuffer_Relative, 0);
  // A header of five 4-byte words, then 2 nodes (the root and (1, 3), with no step bracket) × 5
  // words × 4 bytes, then the closing 0: 20 + 40 + 4 = 64 bytes.
  EXPECT_EQ(size, 4 * 5 + 2 * 5 * 4 + 4);
  plain.Seek(eBuffer_Start, size - 4);
  RValue last{};
  plain.Read(eBuffer_U32, &last);
  EXPECT_EQ(REAL_RValue(&last), 0.0);
}

TEST(ProfilerNames, PlatformAndSectionNames) {
  EXPECT_STREQ(Profiler_PlatformName(6), "Linux");
  EXPECT_STREQ(Profiler_PlatformName(18), "Windows UWP");
  // Codes outside the table, above or below it, give "?".
  EXPECT_STREQ(Profiler_PlatformName(19), "?");
  EXPECT_STREQ(Profiler_PlatformName(-1), "?");
  EXPECT_STREQ(pszEngineTagNames[PROFILE_DO_A_STEP], "DoAStep");
  EXPECT_STREQ(pszEngineTagNames[PROFILE_END_FRAME], "End_Frame");
}

}  // namespace
