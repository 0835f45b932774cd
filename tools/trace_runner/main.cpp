// trace-runner [-steps <n>] <runner switches>: runs the game named by "-game" without a window for n steps
// (3 by default), then ends it (Room End and Game End run), printing one line per event code call.
#include <cstdlib>
#include <string>

#include "code/error.h"
#include "host/builtin_paths.h"
#include "os/launch_arguments.h"
#include "runner/load/game_file.h"
#include "runner/run/main_loop.h"
#include "runner/run/run_state.h"
#include "runner/startup.h"
#include "trace_runner/trace_descriptor.h"

int main(int argc, char** argv) {
  SetLaunchArguments(argc, argv);
  int steps = 3;
  for (int i = 0; i < argc; ++i) {
    if (std::string(argv[i]) == "-steps" && i + 1 < argc) {
      steps = std::atoi(argv[++i]);
      continue;
    }
    g_ProgramArguments.emplace_back(argv[i]);
  }
  Runner_SetCompiledGame(TraceInitLLVM);
  g_UseSleepTiming = true;
  Host_ProvideBuiltinVariables();
  Mac_Startup();
  BeginToEnd();
  for (int frame = 0; Run_Running && frame < steps; ++frame) Mac_Process();
  Run_Running = false;  // the end of the engine then ends the game
  Mac_End();
  return g_ReturnCode;
}
