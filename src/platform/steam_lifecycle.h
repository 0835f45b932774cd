#pragma once
// Start-up, per-step processing and shutdown of the store layer. A game with an app id (from the data file's
// header, or from the bundle's property list, which wins) loads the store library and starts the API; the
// first start-up request decides for the run, and a failed start-up leaves the layer off until the process
// ends. Every store built-in tests Steam_IsInitialised first. Log lines go to the debug console, shutdown's
// to the release console. Main thread only.

extern bool g_bUseSteam;
extern bool g_bSteamInitialised;
extern bool g_bSteamInitFailed;

// Starts the store layer (see steam_lifecycle.cpp for the steps and their log lines).
void Steam_Init();
// The bundle's property-list id: its leading decimal number (a value outside 32 bits counts as none) is
// logged ("MacAppSteamInit %d\n"); a nonzero one is stored negated in g_SteamAppId and starts the layer.
void MacAppSteamInit(char const* text);
bool Steam_IsInitialised();
// The library's warning hook: the text goes to the debug console unchanged.
void SteamAPIDebugTextHook(int severity, char const* text);
// The reason of the last failed start-up (null when none); the setter keeps a copy.
void Steam_SetErrorMessage(char const* text);
char const* Steam_ErrorMessage();

// For programs that read game files without running them (tools): the layer stays off and Steam_Init does
// nothing, whatever app id a file names.
void Steam_KeepOff();

// Puts the layer back to off with no start-up made (the library, once loaded, stays loaded). Tests.
void Steam_ResetState();
