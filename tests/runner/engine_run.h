#pragma once
// A whole engine run in process on a written game (by default that of tests/support/trace_game.h): consoles
// routed to one recorder, the dummy audio driver, no frame pacing, the game in a temporary bundle. Start,
// Frame and Stop hand back what the run printed (the trace descriptor prints a line per event call).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "code/compiled_code.h"
#include "load_fixture.h"
#include "runner/load/game_file.h"
#include "runner/run/main_loop.h"
#include "runner/startup.h"
#include "support/file_areas.h"
#include "support/recording_console.h"
#include "support/trace_game.h"

class EngineRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_[0] = init_csol;
    saved_[1] = dbg_csol;
    saved_[2] = rel_csol;
    init_csol = dbg_csol = rel_csol = &console;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ResetLoaderWorld();
    g_ProgramArguments = {"meteorax"};
    g_bGetResolution = true;
    g_bRoomSpeedSync = false;
    g_fNoErrorWindow = true;
    Run_Running = Run_Paused = false;
  }
  void TearDown() override {
    if (running_) StopEngine();
    unsetenv("SDL_AUDIODRIVER");
    ResetLoaderWorld();
    init_csol = saved_[0];
    dbg_csol = saved_[1];
    rel_csol = saved_[2];
  }
  // Starts the engine on the game with the compiled descriptor `init` and extra command-line switches.
  std::string StartEngine(const TraceGameOptions& options, void (*init)(SLLVMVars*),
                          const std::string& switches = "") {
    return StartEngineOn(TraceGameFile(options), init, switches);
  }
  // Starts the engine on the game file `bytes`.
  std::string StartEngineOn(const std::vector<uint8_t>& bytes, void (*init)(SLLVMVars*),
                            const std::string& switches = "") {
    areas.WriteBundle("game.ios", std::string(bytes.begin(), bytes.end()));
    g_pCommandLine = "-game \"" + areas.bundle() + "game.ios\"" + (switches.empty() ? "" : " " + switches);
    Runner_SetCompiledGame(init);
    testing::internal::CaptureStdout();
    Mac_Startup();
    BeginToEnd();
    running_ = true;
    return testing::internal::GetCapturedStdout();
  }
  // One frame: the step, then the room change it asked for.
  static std::string RunFrame() {
    testing::internal::CaptureStdout();
    Mac_Process();
    return testing::internal::GetCapturedStdout();
  }
  // Ends the game and the engine.
  std::string StopEngine() {
    running_ = false;
    testing::internal::CaptureStdout();
    Run_Running = false;
    Mac_End();
    return testing::internal::GetCapturedStdout();
  }

  RecordingConsole console;
  FileAreas areas;

 private:
  bool running_ = false;
  tagIConsole* saved_[3] = {};
};
