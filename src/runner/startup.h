#pragma once
// The engine's life cycle as the host drives it: start (Mac_Startup, ending with the first pass of
// BeginToEnd), the second pass once the window is ready, one frame per tick (Mac_Process), end (Mac_End), and
// a relaunch with a new command line when g_ReStart is set.
#include <cstdint>
#include <string>
#include <vector>

// The program's arguments (the host records them; the first is the program).
extern std::vector<std::string> g_ProgramArguments;
// The command line (built from the arguments when empty), the pass BeginToEnd runs next, the relaunch flag.
extern std::string g_pCommandLine;
extern bool g_bGetResolution;
extern bool g_ReStart;
// True during the first run of the process; the host clears it before it starts the engine again.
extern bool g_FirstRun;
// Wall-clock seconds when the game file was read.
extern int64_t g_StartTime;
// A package build names its game on the command line; the file the host was asked to open.
extern bool g_PackageBuild;
extern std::string g_requestedExecutableFile;

// What the host does for the engine (null: nothing, as when running headless).
struct HostHooks {
  void (*createWindow)(int width, int height);
  void (*destroyWindow)();
};
extern HostHooks g_HostHooks;

// Step 2 of Mac_Startup: the command line from the program arguments (and, in a package build, the game and
// the output files), printed as "CommandLine: ...".
void AssembleCommandLine();

void Mac_Startup();
void BeginToEnd();
int Mac_Process();
void Mac_End();

bool Init();
bool DoTheWork();
void EndOfGame();
void Quit();
void RunGame();
void DrawSplash();
// The memory manager's error handler: the message becomes a fatal runtime error.
void MMErrorHandler(const char* message, ...);

// Platform hooks with nothing to do here.
void ProcessMessages();
bool ShouldDisplaySplash();
