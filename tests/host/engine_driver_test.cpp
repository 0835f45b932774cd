// The headless host: runs, frames and relaunches.
#include <gtest/gtest.h>

#include "code/error.h"
#include "datafile/chunks.h"
#include "host/engine_driver.h"
#include "core/file_roots.h"
#include "runner/load/game_file.h"
#include "runner/run/main_loop.h"
#include "runner/run/run_state.h"
#include "runner/startup.h"
#include "runner/run/startup_flags.h"
#include "support/file_areas.h"
#include "support/recording_console.h"

namespace {

std::string HeaderOnlyGame() {
  datafile::Writer w;
  datafile::WriteHeader(w, datafile::HeaderDesc{});
  const std::vector<uint8_t> bytes = w.Finish();
  return {bytes.begin(), bytes.end()};
}

TEST(EngineDriver, RunsTheGameThenTheReturnGame) {
  FileAreas areas;
  areas.WriteBundle("a/a.ios", HeaderOnlyGame());
  areas.WriteBundle("b/b.ios", HeaderOnlyGame());
  ForgetWorkingDirectory();  // as at program start: each run fixes it from its game
  ConsoleRecording consoles;
  g_ProgramArguments = {"meteorax", "-game", areas.bundle() + "a/a.ios", "-exit", areas.bundle() + "b/b.ios"};
  g_pCommandLine.clear();
  g_bRoomSpeedSync = false;
  g_fNoErrorWindow = true;
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunEngine(3), 0);
  testing::internal::GetCapturedStdout();
  const std::string all = consoles.debug.All() + consoles.release.All();
  // Two runs: each enters the main loop, the second one after the relaunch to the return game.
  size_t runs = 0;
  for (size_t at = all.find("Entering main loop."); at != std::string::npos;
       at = all.find("Entering main loop.", at + 1))
    ++runs;
  EXPECT_EQ(runs, 2u);
  EXPECT_FALSE(g_ReStart);
  EXPECT_FALSE(g_bLaunchedFromPlayer);
  EXPECT_TRUE(g_pExitGame_CMD.empty());
  g_ProgramArguments.clear();
  g_pCommandLine.clear();
  g_bRoomSpeedSync = true;
  g_UseSleepTiming = false;
  INITIALIZE_Code_Error();
}

}  // namespace
