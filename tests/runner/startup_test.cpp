// The engine's life cycle: start-up transcript, the two passes, frames, end and relaunch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "audio/audio_lifecycle.h"
#include "code/function_table.h"
#include "code/js_startup.h"
#include "code/vm.h"
#include "code/vm_call.h"
#include "code/vm_instance_source.h"
#include "core/spine_error.h"
#include "core/timing.h"
#include "gfx/graphics_state.h"
#include "gfx/rom_disk.h"
#include "core/file_roots.h"
#include "load_fixture.h"
#include "net/debug_condition.h"
#include "net/debugger.h"
#include "net/profiler.h"
#include "resource/extension.h"
#include "room/room.h"
#include "runner/run/command_line.h"
#include "runner/step/game_step.h"
#include "runner/load/header.h"
#include "runner/run/main_loop.h"
#include "runner/startup.h"
#include "runner/run/startup_flags.h"
#include "script/js_fatal.h"
#include "script/js_standard_objects.h"
#include "support/file_areas.h"

using namespace datafile;

namespace {

std::string Bytes(const std::vector<uint8_t>& v) { return {v.begin(), v.end()}; }

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_[0] = init_csol;
    saved_[1] = dbg_csol;
    saved_[2] = rel_csol;
    dbg_csol = rel_csol = &console;
    // Start-up opens the audio output: SDL's silent driver keeps the transcript the same on every machine.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Reset();
  }
  void TearDown() override {
    SND_End();
    unsetenv("SDL_AUDIODRIVER");
    Quit();
    FINALIZE_Run_Global();
    Reset();
    init_csol = saved_[0];
    dbg_csol = saved_[1];
    rel_csol = saved_[2];
  }
  tagIConsole* RealConsole() const { return saved_[1]; }
  static void Reset() {
    ResetLoaderWorld();
    g_ProgramArguments = {"meteorax"};
    g_pCommandLine.clear();
    g_bGetResolution = true;
    g_ReStart = false;
    g_pExecuteGame.clear();
    g_pExitGame.clear();
    g_pExitGame_CMD.clear();
    g_bRoomSpeedSync = false;  // no test waits
    Run_Running = Run_Paused = false;
    New_Room = ROOM_CHANGE_NONE;
    g_fNoErrorWindow = true;
    g_DebugConsoleOutput = false;
    g_DebugConsoleOutputFileName = nullptr;
    // Each run fixes the working directory from its game (and says so).
    ForgetWorkingDirectory();
  }
  // A writer-made game in the bundle, started through both passes, the start-up console joined to the
  // debug console by "-debugoutput".
  void Start(const std::vector<uint8_t>& file = HeaderOnly(Header())) {
    areas.WriteBundle("game.ios", Bytes(file));
    g_pCommandLine = "-debugoutput \"" + Log() + "\" -game \"" + areas.bundle() + "game.ios\"";
    Mac_Startup();
    BeginToEnd();
  }
  std::string Log() const { return areas.root() + "/debug.log"; }
  // A text with the temporary folder replaced by "<root>" and the memory total of game start by "<n>".
  std::string Normalised(std::string text) const {
    for (size_t at = text.find(areas.root()); at != std::string::npos; at = text.find(areas.root(), at))
      text.replace(at, areas.root().size(), "<root>");
    const std::string total = "Total memory used = ";
    for (size_t at = text.find(total); at != std::string::npos; at = text.find(total, at + 1)) {
      const size_t from = at + total.size(), end = text.find(" bytes\n", from);
      if (end != std::string::npos) text.replace(from, end - from, "<n>");
    }
    return text;
  }
  std::string Transcript() const { return Normalised(console.All()); }
  static std::string Golden() {
    std::ifstream golden(std::string(MX_FIXTURES_DIR) + "/startup_transcript.txt");
    std::stringstream text;
    text << golden.rdbuf();
    return text.str();
  }

  FileAreas areas;
  RecordingConsole console;

 private:
  tagIConsole* saved_[3] = {};
};

TEST_F(StartupTest, TranscriptOfAHeadlessStart) {
  Start();
  ASSERT_TRUE(Run_Running);
  const std::string text = Transcript();
  EXPECT_EQ(text, Golden());
  // The families' labels make one line, broken only by the gamepad back end starting.
  EXPECT_NE(text.find("HighScore..Game..Math..Graphic..Action..File..Resource..Interaction..3D..Particle..Misc.."
                      "DS..Sound..Physics..Gamepad..Attempting to set gamepadcount to 4\n"
                      "GamepadInitMBuffers..Networking..Shaders..InitPushFunctions...Wexo..Fini\n"),
            std::string::npos);
}

// Skeleton errors counted while the game was read end the second pass with one fatal error; with none
// counted the transcript above is unchanged.
TEST_F(StartupTest, SkeletonErrorsEndTheSecondPass) {
  g_totalSpineErrors = 2;
  std::snprintf(g_lastSpineError, SPINE_ERROR_SIZE, "x");
  Start();
  g_totalSpineErrors = 0;
  g_lastSpineError[0] = '\0';
  const std::string text =
      "Spine Errors Detected: 2 errors found - last error:\nx\n see console output for further errors";
  EXPECT_TRUE(aborterror);
  EXPECT_EQ(New_Room, ROOM_CHANGE_STOP);
  ASSERT_NE(Display_Error_Message, nullptr);
  EXPECT_STREQ(Display_Error_Message->get(), text.c_str());
  const std::string transcript = Transcript();
  EXPECT_NE(transcript.find("Run_Start\n"), std::string::npos);
  EXPECT_EQ(transcript.substr(transcript.size() - text.size() - 13), "ERROR!!! :: " + text + "\n");
  aborterror = false;
  Display_Error_Occurred = false;
}

TEST_F(StartupTest, DebugOutputFileGetsTheSameText) {
  dbg_csol = rel_csol = RealConsole();
  testing::internal::CaptureStdout();
  Start();
  testing::internal::GetCapturedStdout();
  // The file begins where the switch was read: after the first banner.
  const std::string golden = Golden();
  const std::string banner = "***************************************\t \n";
  EXPECT_EQ(Normalised(ReadFileBytes(Log())), golden.substr(golden.find(banner) + banner.size()));
}

TEST_F(StartupTest, PassesAlternateOnceThenRepeatTheSecond) {
  areas.WriteBundle("game.ios", Bytes(HeaderOnly(Header())));
  g_pCommandLine = "-debugoutput \"" + Log() + "\" -game \"" + areas.bundle() + "game.ios\"";
  Mac_Startup();  // ends with the first pass
  EXPECT_FALSE(g_bGetResolution);
  EXPECT_TRUE(console.All().find("Get Resolution\n") != std::string::npos);
  EXPECT_EQ(console.All().find("Init Graphics\n"), std::string::npos);
  BeginToEnd();
  BeginToEnd();
  size_t passes = 0;
  for (const std::string& m : console.messages) passes += m == "Init Graphics\n";
  EXPECT_EQ(passes, 2u);
}

TEST_F(StartupTest, UnknownChunkStartsNoGame) {
  Writer w;
  WriteHeader(w, Header());
  WriteRaw(w, "ABCD", {0, 0, 0, 0});
  Start(w.Finish());
  EXPECT_NE(console.All().find("Failed to load the game\n"), std::string::npos);
  EXPECT_FALSE(Run_Running);
  EXPECT_EQ(console.All().find("Run_Start\n"), std::string::npos);
}

TEST_F(StartupTest, CommandLineFromTheArguments) {
  init_csol = &console;
  g_ProgramArguments = {"meteorax", "a", "b"};
  AssembleCommandLine();
  EXPECT_EQ(g_pCommandLine, "a b ");
  EXPECT_EQ(console.All(), "CommandLine: a b \n");
  g_PackageBuild = true;
  SetGameFileName(nullptr);  // no game name set: the file the host was asked to open
  g_requestedExecutableFile = "g";
  AssembleCommandLine();
  EXPECT_EQ(g_pCommandLine, "a b -game \"g\" ");
  g_DebugConsoleOutput = g_ConsoleOutput = true;
  g_DebugConsoleOutputFileName = "f";
  g_ConsoleOutputFileName = "o";
  AssembleCommandLine();
  g_DebugConsoleOutput = g_ConsoleOutput = false;
  g_DebugConsoleOutputFileName = g_ConsoleOutputFileName = nullptr;
  g_PackageBuild = false;
  EXPECT_EQ(g_pCommandLine, "a b -game \"g\" -debugoutput \"f\" -output \"o\" ");
}

TEST_F(StartupTest, FramesEndWhenTheStepAsksAndPausedFramesSkipTheStep) {
  Start();
  ASSERT_TRUE(Run_Running);
  EXPECT_EQ(Mac_Process(), 60);  // no room: 60
  Run_Paused = true;
  const int64_t lastStep = g_ZSL_LastTime;
  const int32_t counted = g_FrameCounter.newfps + g_FrameCounter.fps;
  Mac_Process();
  EXPECT_EQ(g_ZSL_LastTime, lastStep);
  EXPECT_GT(g_FrameCounter.newfps + g_FrameCounter.fps, counted);
  Run_Paused = false;
  for (int32_t change : {ROOM_CHANGE_END_GAME, ROOM_CHANGE_STOP}) {
    Run_Running = true;
    New_Room = change;
    EXPECT_EQ(Mac_Process(), 60);
    EXPECT_FALSE(Run_Running);
  }
  Run_Running = true;
  New_Room = ROOM_CHANGE_NONE;
  g_pExecuteGame = "next.ios";
  EXPECT_EQ(Mac_Process(), 60);
  EXPECT_EQ(New_Room, ROOM_CHANGE_STOP);
  EXPECT_FALSE(Run_Running);
  g_pExecuteGame.clear();
}

TEST_F(StartupTest, FrameSpeedIsTheRoomSpeedOrTheTimersFps) {
  Start();
  CRoom room;
  room.m_speed = 0;
  Run_Room_Set(&room);
  g_isVorn = false;
  EXPECT_EQ(Mac_Process(), 1);  // a legacy speed of 0 is corrected in the room
  EXPECT_EQ(room.m_speed, 1);
  Run_Room_Set(nullptr);
  g_isVorn = true;
  g_GameTimer.SetFrameRate(30.0);
  EXPECT_EQ(Mac_Process(), 30);
  g_GameTimer.SetFrameRate(0.0);
}

TEST_F(StartupTest, RelaunchWithAGameToLaunchAndBack) {
  areas.WriteBundle("one/x.ios", Bytes(HeaderOnly(Header())));
  areas.WriteBundle("two/y.ios", Bytes(HeaderOnly(Header())));
  Start();
  g_pExecuteGame = "x.ios";
  g_pExitGame = "y.ios";
  testing::internal::CaptureStdout();
  Mac_End();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(g_pCommandLine, "-game \"x.ios\" -exit \"y.ios\"");
  EXPECT_NE(out.find("-game \"x.ios\" -exit \"y.ios\"\n"), std::string::npos);
  EXPECT_TRUE(g_bLaunchedFromPlayer);
  EXPECT_TRUE(g_ReStart);
  EXPECT_TRUE(g_pExecuteGame.empty());

  // Each run takes its own game's folder as the working directory.
  for (const char* game : {"one/x.ios", "two/y.ios"}) {
    SCOPED_TRACE(game);
    g_pCommandLine = "-debugoutput \"" + Log() + "\" -game \"" + areas.bundle() + game + "\"";
    Mac_Startup();
    const std::string folder = areas.bundle() + std::string(game).substr(0, 4);
    ASSERT_NE(g_pWorkingDirectory, nullptr);
    EXPECT_EQ(std::string(g_pWorkingDirectory), folder);
    BeginToEnd();
    EXPECT_TRUE(Run_Running);
    Mac_End();
  }

  g_pExitGame_CMD = "y.ios";
  aborterror = true;
  g_bLaunchedFromPlayer = true;
  RunGame();
  EXPECT_EQ(g_pCommandLine, "-game \"y.ios\"");
  EXPECT_FALSE(g_bLaunchedFromPlayer);
  EXPECT_FALSE(aborterror);
  EXPECT_TRUE(g_ReStart);
}

TEST_F(StartupTest, TwoRunsWriteTheSameTranscriptAndLeaveNothing) {
  std::string transcripts[2];
  for (std::string& transcript : transcripts) {
    console.messages.clear();
    Start();
    for (int i = 0; i < 3; ++i) Mac_Process();
    Mac_End();
    transcript = Transcript();
  }
  EXPECT_EQ(transcripts[0], transcripts[1]);
}

// The index of a registered built-in, -1 when there is none.
int BuiltinIndex(const char* name) {
  int index = -1;
  return Code_Function_Find(name, &index) ? index : -1;
}

TEST_F(StartupTest, StartedEngineHasTheObjectModelAndTheInterpreterHooks) {
  // Twice: a relaunch tears everything down and builds it again.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    HeaderDesc h = Header();
    h.flags |= HEADER_FLAG_COLLECTOR;
    Start(HeaderOnly(h));
    ASSERT_TRUE(Run_Running);

    // The object model: the global object with tw, global and the resource object, the standard prototypes.
    ASSERT_NE(g_pGlobal, nullptr);
    for (const char* name : {"tw", "global", "resource", "Object", "Array", "parseInt"})
      EXPECT_TRUE(g_pGlobal->HasValue(name)) << name;
    EXPECT_NE(g_QJJSStandardBuiltInObjectPrototype, nullptr);
    EXPECT_NE(g_pJSFatalError, nullptr);

    // The intrinsics follow the platform's families and come before the tablet-store names.
    const int newArray = BuiltinIndex("@@NewArray@@");
    EXPECT_GT(newArray, BuiltinIndex("window_has_focus"));
    EXPECT_LT(newArray, BuiltinIndex("win8_livetile_tile_notification"));
    EXPECT_GE(BuiltinIndex("@@try_hook@@"), 0);

    // The routines higher floors hand the interpreter and the lower floors.
    EXPECT_EQ(g_pVMBreakCondition, &Debug_ExecuteBreakCondition);
    EXPECT_EQ(g_pVMDebuggerConnected, &DebuggerIsConnected);
    EXPECT_EQ(g_pVMDebuggerMessageLoop, &DebuggerMessageLoop);
    EXPECT_EQ(g_pVMExtensionCall, &Extension_Call_DLL_Function);
    EXPECT_NE(g_pVMProfilePush, nullptr);
    EXPECT_NE(g_pVMProfilePop, nullptr);
    EXPECT_NE(g_VMInstanceSource.byId, nullptr);
    EXPECT_NE(g_JSResourceFamilies[eJSRes_Room].name, nullptr);
    EXPECT_EQ(RomDisk::ms_pRomDiskBase, g_RomDisk);
    EXPECT_GT(RomDisk::ms_nRomDiskSize, 0);

    // A stop at a breakpoint holds the profiler and switches profiling off.
    ASSERT_NE(g_pVMProfilePause, nullptr);
    g_bProfile = true;
    g_pVMProfilePause(true);
    EXPECT_FALSE(g_bProfile);
    EXPECT_TRUE(g_Profiler.Paused());
    g_pVMProfilePause(false);
    EXPECT_FALSE(g_Profiler.Paused());

    Mac_End();
    // Every object is freed and nothing still names one; the built-ins are gone with their table.
    EXPECT_EQ(g_pGlobal, nullptr);
    EXPECT_EQ(g_pScopeHead, nullptr);
    EXPECT_EQ(g_QJJSStandardBuiltInObjectPrototype, nullptr);
    EXPECT_EQ(BuiltinIndex("@@NewArray@@"), -1);
  }
}

TEST_F(StartupTest, ErrorSwitchesOfTheCommandLineOutliveTheErrorReset) {
  areas.WriteBundle("game.ios", Bytes(HeaderOnly(Header())));
  aborterror = true;  // left over from a run that ended in an error
  option_displayerrors = true;
  g_pCommandLine = "-noerrors -headless -game \"" + areas.bundle() + "game.ios\"";
  Mac_Startup();
  EXPECT_FALSE(aborterror);
  EXPECT_FALSE(option_displayerrors);
  EXPECT_TRUE(g_fNoErrorWindow);
  g_fHeadless = g_fExitAfterFirstRoomCreationCode = g_fDisableWindow = false;
  option_displayerrors = true;
}

TEST_F(StartupTest, RunGlobalTearDown) {
  Start();
  Game_Id = 5;
  Game_GUID[3] = 9;
  g_ApplicationSurface = 3;
  Score_Caption = RefString::Create("Score: ");
  ASSERT_NE(g_pGlobal, nullptr);
  auto* kept = new CRoom();
  Run_Room_List_SetLength(3);
  Run_Room_List.items[0] = kept;
  Run_Room_List.items[1] = FREED_ROOM;
  Run_Room_List_SetLength(0);  // deletes `kept` (ASan would report a leak otherwise), skips the marker
  EXPECT_EQ(Run_Room_List.length, 0);
  FINALIZE_Run_Global();
  EXPECT_EQ(Game_Id, 0);
  EXPECT_EQ(Game_GUID[3], 0);
  EXPECT_EQ(g_ApplicationSurface, static_cast<int32_t>(0xFEEEDEADu));
  EXPECT_EQ(Score_Caption, nullptr);
  EXPECT_EQ(g_pGlobal, nullptr);
}

TEST_F(StartupTest, MemoryErrorsBecomeFatalErrors) {
  Init();
  EXPECT_EXIT(
      {
        ReportToStderr();
        g_MMErrorHandler("Memory allocation failed: Attempting to allocate 5 bytes\n");
      },
      ::testing::ExitedWithCode(1), "Memory allocation failed");
}

}  // namespace
