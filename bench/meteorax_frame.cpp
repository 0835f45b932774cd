// One whole frame of Meteorax's play room as the program runs it: the built game.ios with the game's compiled
// scripts, the engine started in process on a 768 x 768 headless Mesa llvmpipe context (its default thread
// count), frame pacing off and the sound system on SDL's dummy driver. The benchmark enters room 3 with Enter,
// takes the ship away (so no hit ends the room) and stops the controller's rock timer, then brings the room to
// N rocks (N = 1,000 and 10,000) made through instance creation on the "Instances" layer, so each runs the
// game's rock create script. One iteration is one frame: the game step (its events, motion, collisions and the
// room drawing, Draw_Room), the frame's end, then glFinish.
//
// The program prints the mean frame time per N and its ratio to the reference figure for the same play-room
// workload, measured by another runtime on the project's machine: 36.4 ms a frame with drawing at 10,000
// rocks. The goal is a ratio at or below 1.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "ratio_reporter.h"

#include "code/error.h"
#include "gfx/gl.h"
#include "host/gl_context.h"
#include "input/io_feed.h"
#include "room/room.h"
#include "room/room_table.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_commands.h"
#include "runner/load/game_file.h"
#include "runner/run/main_loop.h"
#include "runner/run/run_state.h"
#include "runner/startup.h"

namespace {

constexpr int kSide = 768;
constexpr int kShipObject = 0, kRockObject = 1, kGameObject = 4, kPlayRoom = 3;
constexpr double kReferenceMsAt10000 = 36.4;

bool g_started = false;

std::vector<CInstance*> Live(int object) {
  std::vector<CInstance*> found;
  for (CInstance* i = Run_Room != nullptr ? Run_Room->m_Active.m_pFirst : nullptr; i != nullptr; i = i->m_pNext)
    if (i->i_objectindex == object && !i->IsMarked()) found.push_back(i);
  return found;
}

void Frame() {
  Mac_Process();
  glFinish();
}

// Starts the game once, in the play room, without the ship and with the rock timer stopped.
bool StartPlayRoom(std::string& error) {
  if (g_started) return true;
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  setenv("GALLIUM_DRIVER", "llvmpipe", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  HostGLOptions options;
  options.width = options.height = kSide;
  if (!HostGL_OpenHeadless(options, error)) return false;
  g_ProgramArguments = {"meteorax"};
  g_bGetResolution = true;
  g_bRoomSpeedSync = false;
  g_fNoErrorWindow = true;
  g_pCommandLine = std::string("-game \"") + MX_BUNDLE_DIR + "/Contents/Resources/game.ios\"";
  Runner_SetCompiledGame(InitLLVM);
  Mac_Startup();
  BeginToEnd();
  if (!Run_Running) {
    error = "the game did not start";
    return false;
  }
  IO_Feed_KeyPress(13);
  Frame();
  IO_Feed_KeyRelease(13, false);
  if (Current_Room != kPlayRoom) {
    error = "Enter did not lead to the play room";
    return false;
  }
  for (CInstance* ship : Live(kShipObject)) Command_Destroy(ship);
  for (CInstance* game : Live(kGameObject)) game->SetTimer(0, -1);
  Frame();
  g_started = true;
  return true;
}

// Brings the play room to n rocks: new ones at random places (fixed seed), surplus ones destroyed.
void SetRocks(int n) {
  std::mt19937 places(7);
  std::uniform_real_distribution<float> coordinate(0.0f, static_cast<float>(kSide));
  std::vector<CInstance*> rocks = Live(kRockObject);
  for (int i = static_cast<int>(rocks.size()); i < n; ++i)
    Command_Create_Layer(kRockObject, coordinate(places), coordinate(places), "Instances");
  for (size_t i = n; i < rocks.size(); ++i) Command_Destroy(rocks[i]);
  Frame();
}

void BM_MeteoraxFrame(benchmark::State& state) {
  std::string error;
  if (!StartPlayRoom(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const int n = static_cast<int>(state.range(0));
  SetRocks(n);
  for (auto _ : state) Frame();
  state.counters["rocks"] = static_cast<double>(Live(kRockObject).size());
}
BENCHMARK(BM_MeteoraxFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  for (int n : {1000, 10000}) {
    const auto found = reporter.times.find("BM_MeteoraxFrame/" + std::to_string(n) + "/real_time");
    if (found == reporter.times.end()) continue;
    const double ms = found->second;
    if (n == 10000)
      printf("Meteorax frame with %d rocks: mean %.2f ms, reference %.1f ms, ratio %.3f (goal <= 1)\n", n, ms,
             kReferenceMsAt10000, ms / kReferenceMsAt10000);
    else
      printf("Meteorax frame with %d rocks: mean %.2f ms\n", n, ms);
  }
  if (g_started) {
    Run_Running = false;
    Mac_End();
  }
  return 0;
}
