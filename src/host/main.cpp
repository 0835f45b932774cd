// Program entry: records the arguments, installs the game's compiled scripts and runs the engine headless.
// Without "-game" the game file is game.ios beside the program.
#include <string>

#include "host/device_id.h"
#include "host/engine_driver.h"
#include "host/executable.h"
#include "host/file_roots.h"
#include "host/launch_arguments.h"
#include "platform/host_providers.h"
#include "runner/game_file.h"
#include "runner/startup.h"

int main(int argc, char** argv) {
  SetLaunchArguments(argc, argv);
  bool named = false;
  for (int i = 0; i < argc; ++i) {
    g_ProgramArguments.emplace_back(argv[i]);
    named = named || std::string(argv[i]) == "-game";
  }
  if (!named) {
    std::string folder = GetExeName();
    folder = folder.substr(0, folder.rfind('/') + 1);
    SetGameFileName((folder + "game.ios").c_str());
  }
  Runner_SetCompiledGame(InitLLVM);
  Wexo_SetDeviceIdProvider(QJUDID);
  return RunEngine(-1);
}
