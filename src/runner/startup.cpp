// Start-up, the two passes, the end and the relaunch.
#include "runner/startup.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "audio/audio_lifecycle.h"
#include "audio/audio_load.h"
#include "code/code.h"
#include "code/constant.h"
#include "code/error.h"
#include "runner/error/error_context.h"
#include "runner/error/error_form.h"
#include "code/function_table.h"
#include "code/script.h"
#include "code/vm.h"
#include "core/code_variable.h"
#include "core/console.h"
#include "core/crc.h"
#include "core/file_support.h"
#include "core/memory_manager.h"
#include "core/mutex.h"
#include "core/spine_error.h"
#include "core/timing.h"
#include "core/variable_builtin_catalogue.h"
#include "core/variable_global.h"
#include "data/buffer_table.h"
#include "data/ds_handles.h"
#include "data/file_functions.h"
#include "draw/camera_manager.h"
#include "gameplay/gameplay_lifecycle.h"
#include "gfx/bitmap.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/graphics_load.h"
#include "gfx/rom_disk.h"
#include "core/file_roots.h"
#include "input/input_lifecycle.h"
#include "net/net_lifecycle.h"
#include "net/profiler.h"
#include "net/vm_hooks.h"
#include "runner/hooks/debug_game_source.h"
#include "runner/hooks/debug_graphics_source.h"
#include "runner/hooks/physics_debug_drawing.h"
#include "runner/hooks/physics_particle_services.h"
#include "runner/object/object_type.h"
#include "particle/particle_lifecycle.h"
#include "platform/metro_functions.h"
#include "platform/platform_functions.h"
#include "platform/platform_lifecycle.h"
#include "resource/extension.h"
#include "resource/resource_lifecycle.h"
#include "resource/sprite_skeleton_textures.h"
#include "room/room_lifecycle.h"
#include "runner/async/async_buffer.h"
#include "runner/async/async_request.h"
#include "runner/run/command_line.h"
#include "runner/load/game_file.h"
#include "runner/load/game_flags.h"
#include "runner/load/game_load.h"
#include "runner/step/game_step.h"
#include "runner/instance/instance.h"
#include "runner/run/main_loop.h"
#include "runner/module_table.h"
#include "runner/hooks/resource_families.h"
#include "runner/run/run_state.h"
#include "runner/hooks/skeleton_instance_hooks.h"
#include "runner/event/event.h"
#include "runner/object/object_lists.h"
#include "runner/hooks/perf_overlay_hooks.h"
#include "runner/runner_lifecycle.h"
#include "runner/run/startup_flags.h"
#include "runner/hooks/with_instance_source.h"
#include "runner/save/save_game.h"
#include "script/garbage_collector.h"

std::vector<std::string> g_ProgramArguments;
std::string g_pCommandLine;
bool g_bGetResolution = true;
bool g_ReStart = false;
bool g_FirstRun = true;
int64_t g_StartTime = 0;
bool g_PackageBuild = false;
std::string g_requestedExecutableFile;
HostHooks g_HostHooks = {nullptr, nullptr};

namespace {

// The version numbers the second banner shows: this project's major, minor, build and revision.
constexpr int kVersion[4] = {0, 1, 0, 0};

// Appends the option, then the value in double quotes and a space; for example ("-game", "a b")
// adds `-game "a b" `. Callers that need no trailing space pop it off afterwards.
void Quoted(std::string& line, const char* option, const std::string& value) {
  line += option;
  line += " \"" + value + "\" ";
}


// First of the two BeginToEnd passes: it loads the game and reads its resolution so the window can
// be made at that size, then clears g_bGetResolution so the next BeginToEnd runs SecondPass.
void FirstPass() {
  dbg_csol->Output(
      "\n***************************************\n*     Wexo Games Runner v%d.%d(%d)[r%d]    *\n"
      "***************************************\t \n",
      kVersion[0], kVersion[1], kVersion[2], kVersion[3]);
  CREATE_RVALUE_MUTEX();
  RunnerLoadGame();
  g_StartTime = static_cast<int64_t>(time(nullptr));
  init_csol->Output("Get Resolution\n");
  GetResolution(g_pGameFileBuffer, g_GameFileLength);
  init_csol->Output("Create Window\n");
  // Without a createWindow hook no window is made, but the pass still ends and the flag is still
  // cleared.
  if (g_HostHooks.createWindow != nullptr) g_HostHooks.createWindow(g_InitialWidth, g_InitialHeight);
  g_bGetResolution = false;
}

// A failed InitGraphics returns at once and skips every later step, including DoTheWork.
void SecondPass() {
  init_csol->Output("Init Graphics\n");
  if (!InitGraphics()) return;
  init_csol->Output("IO Init\n");
  IO_Init();
  init_csol->Output("Process Messages\n");
  ProcessMessages();
  init_csol->Output("Splash!\n");
  DrawSplash();
  init_csol->Output("Start Frame\n");
  GR_D3D_Start_Frame();
  init_csol->Output("Part Create Textures\n");
  Part_CreateTextures();
  init_csol->Output("Debug Init Remote Interface\n");
  Debug_InitRemoteInterface();
  init_csol->Output("VM Init\n");
  VM::Init();
  init_csol->Output("Create Score Form\n");
  Run_Score::Create();
  init_csol->Output("Create Load Form\n");
  init_csol->Output("Do The Work\n");
  // The result of DoTheWork is not checked, so the skeleton error check below runs whether or not
  // the game loaded.
  DoTheWork();
  // Errors the skeleton runtime reported while the game was read end the start.
  if (g_totalSpineErrors > 0) {
    // Room for the longest last error plus the fixed wording around it.
    char text[SPINE_ERROR_SIZE + 128];
    std::snprintf(text, sizeof text,
                  "Spine Errors Detected: %d errors found - last error:\n%s\n see console output for further errors",
                  static_cast<int>(g_totalSpineErrors), g_pLastSpineError);
    Error_Show(text, true);
  }
}

}  // namespace

// Rebuilds the command line from every argument after the program name, each followed by a space;
// a package build also adds the game and output-file options, each value quoted.
void AssembleCommandLine() {
  std::string line;
  for (size_t i = 1; i < g_ProgramArguments.size(); ++i) line += g_ProgramArguments[i] + " ";
  if (g_PackageBuild) {
    // When no game name is known, the requested executable file stands in.
    Quoted(line, "-game", g_pGameName != nullptr ? g_pGameName : g_requestedExecutableFile);
    if (g_DebugConsoleOutput && g_DebugConsoleOutputFileName != nullptr)
      Quoted(line, "-debugoutput", g_DebugConsoleOutputFileName);
    if (g_ConsoleOutput && g_ConsoleOutputFileName != nullptr) Quoted(line, "-output", g_ConsoleOutputFileName);
  }
  g_pCommandLine = line;
  init_csol->Output("CommandLine: %s\n", g_pCommandLine.c_str());
}

// The message goes through "%s", so percent signs in it are not read as format directives; a null
// message becomes empty.
void MMErrorHandler(const char* message, ...) { QJError("%s", message != nullptr ? message : ""); }

void ProcessMessages() {}
bool ShouldDisplaySplash() { return false; }

void Mac_Startup() {
  dbg_csol->Output(
      "\n***************************************\n*     Wexo Games Mac Runner V0.1      *\n"
      "***************************************\t \n");
  // A relaunch starts again from here: the next BeginToEnd is a first pass again.
  g_bGetResolution = true;
  // Assembled only for a direct launch with no command line yet; a relaunch from RunGame has
  // already set one.
  if (!g_bLaunchedFromPlayer && g_pCommandLine.empty()) AssembleCommandLine();
  MemoryManager::Init();
  init_csol->Output("MemoryManager allocated: %d\n", static_cast<int>(MemoryManager::m_Total));
  // The error state starts afresh for each run, before the command line's error switches ("-noerrors",
  // "-headless") are applied over it.
  INITIALIZE_Code_Error();
  init_csol->Output("Processing command line %s\n", g_pCommandLine.c_str());
  ProcessCommandLine(g_pCommandLine.c_str());
  // Init as shown always returns true.
  if (Init()) BeginToEnd();
}

bool Init() {
  // The lambda adapts the variadic handler to a callback that takes only the message.
  g_MMErrorHandler = [](const char* message) { MMErrorHandler(message); };
  RomDisk::Init(g_RomDisk);
  Timing_Init();
  InitFastCRC();
  // Every subsystem's set-up, through its record in the module table.
  InitAllModules();
  ProcessMessages();
  return true;
}

void BeginToEnd() {
  init_csol->Output("Create Error Form\n");
  ErrorForm.Create();
  // Each run calls BeginToEnd twice: first while g_bGetResolution is true, which runs FirstPass,
  // and then again, which runs SecondPass.
  bucketsShouldInit = true;
  if (g_bGetResolution)
    FirstPass();
  else
    SecondPass();
}

bool DoTheWork() {
  // Seeds rand from the clock once per load and sets up the CRC tables again before the game data
  // is read.
  srand(static_cast<unsigned>(time(nullptr)));
  InitFastCRC();
  if (!RunnerLoadWad()) {
    dbg_csol->Output("Failed to load the game\n");
    return false;
  }
  Variable_Global_Init();
  init_csol->Output("PrepareGame()\n");
  // Run_Start is reached only when the game data loaded and PrepareGame succeeded.
  if (!PrepareGame()) return false;
  init_csol->Output("Run_Start\n");
  Run_Start();
  Sound_ReportSystemStatus();
  return true;
}

void DrawSplash() {
  // ShouldDisplaySplash returns false, so as shown this always returns at once.
  if (g_fDisableWindow || !ShouldDisplaySplash()) return;
}

int Mac_Process() { return MainLoop_Process(); }

void EndOfGame() {
  IO_Quit();
  SND_End();
  g_Profiler.ProfileDump();
}

void Quit() {
  // Every subsystem's tear-down, through its record in the module table (backwards), then the renderer, the
  // window, the interpreter and the buffers.
  QuitAllModules();
  g_Profiler.Clean();
  GR_D3D_End();
  if (g_HostHooks.destroyWindow != nullptr) g_HostHooks.destroyWindow();
  FINALIZE_PlatformSpecific();
  VM::Quit();
  // The queued load's runner-made buffer is freed through the queue before FreeAllBuffers, which
  // also leaves the queue pointer null rather than pointing at a freed buffer.
  SaveGame_ClearQueue();
  FreeAllBuffers();
}

// Sets the next launch's command line and g_ReStart: a pending execute request wins over an exit
// command. For example, g_pExecuteGame "x" with g_pExitGame "y" gives `-game "x" -exit "y"`.
void RunGame() {
  if (!g_pExecuteGame.empty()) {
    std::string line;
    Quoted(line, "-game", g_pExecuteGame);
    // Drops the trailing space Quoted left, so the line ends on the closing quote.
    line.pop_back();
    if (!g_pExitGame.empty()) {
      line += " ";
      Quoted(line, "-exit", g_pExitGame);
      line.pop_back();
    }
    g_pCommandLine = line;
    // Printed and flushed so the line reaches stdout before the relaunch.
    printf("%s\n", line.c_str());
    fflush(stdout);
    g_bLaunchedFromPlayer = true;
    g_ReStart = true;
    g_pExecuteGame.clear();
    g_pExitGame.clear();
  } else if (!g_pExitGame_CMD.empty()) {
    // Clears aborterror before the exit game is launched.
    aborterror = false;
    std::string line;
    Quoted(line, "-game", g_pExitGame_CMD);
    line.pop_back();
    g_pCommandLine = line;
    g_bLaunchedFromPlayer = false;
    g_ReStart = true;
    g_pExitGame_CMD.clear();
  }
}

void Mac_End() {
  // Run_EndGame is called only when the run has not already stopped.
  if (!Run_Running) Run_EndGame();
  EndOfGame();
  Quit();
  RunGame();
  // Runs after RunGame, so the next command line and g_ReStart are already set.
  FINALIZE_Run_Global();
  // The next run's command line decides again where start-up messages go.
  ResetStartupConsole();
}
