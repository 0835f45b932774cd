// Program entry: records the arguments, reads the bundle's property list, installs the game's compiled
// scripts and runs the engine in its SDL window (host/sdl_host.h). Without "-game" the game file is the
// bundle's Resources/game.ios. The headless driver (host/engine_driver.h) serves tests and tools.
#include <csignal>
#include <cstdlib>
#include <string>

#include "host/app_launch.h"
#include "host/bundle.h"
#include "core/device_id.h"
#include "core/file_roots.h"
#include "host/http_bridge.h"
#include "host/panels.h"
#include "host/sdl_host.h"
#include "os/executable.h"
#include "os/helper_process.h"
#include "os/launch_arguments.h"
#include "platform/host_providers.h"
#include "runner/load/game_file.h"
#include "runner/startup.h"

int main(int argc, char** argv) {
  // Before anything is opened: a pipe or file must never become standard output because the game was
  // started with it closed (a helper's answer would be lost).
  EnsureStandardDescriptors();
  // Fatal errors end the process through exit(): the host's threads are stopped on that road too.
  atexit(Host_Shutdown);
  // A write to a connection that is gone (the display's, a pipe's) fails with an error instead of ending the
  // process by signal, so a lost display ends through the usual shutdown like every other road.
  signal(SIGPIPE, SIG_IGN);
  SetLaunchArguments(argc, argv);
  LoadBundle(BundleRootOfExecutable(GetExeName()));
  bool named = false;
  for (int i = 0; i < argc; ++i) {
    g_ProgramArguments.emplace_back(argv[i]);
    named = named || std::string(argv[i]) == "-game";
  }
  if (!named) SetGameFileName(BundleGameFile().c_str());
  Host_InstallPlatformHooks();
  Runner_SetCompiledGame(InitLLVM);
  Wexo_SetDeviceIdProvider(QJUDID);
  HttpBridge_Init();
  Host_InstallPanels();
  return RunSdlHost();
}
