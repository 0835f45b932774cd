#pragma once
// The runner's options from the game's options file (section "Mac", the name stored files rely on).
#include <cstdint>
#include <string>

class IniFile;

// The allowed orientations (all false until an options file allows one).
extern bool g_OrientLandscape, g_OrientLandscapeFlipped, g_OrientPortrait, g_OrientPortraitFlipped;
// The version numbers the options file reports (0 until then).
extern int32_t g_MajorVersion, g_MinorVersion, g_BuildVersion;

// What the host does with the options (display name, copyright text, orientation restriction); the host
// sets them at start-up, and options are only stored without it.
struct PlatformOptionHooks {
  void (*propagateGameName)(const char* name);
  void (*propagateCopyright)(const char* text);
  void (*restrictOrientation)(bool landscape, bool portrait, bool landscapeFlipped, bool portraitFlipped);
};
extern PlatformOptionHooks g_PlatformOptionHooks;

// Reads the options section (null: none): first Platform_SetupM, then orientations, "Debug" and "Trace".
void Platform_Setup(IniFile* ini);
// The part specific to this platform: display name, copyright, version numbers.
void Platform_SetupM(IniFile* ini);
// Writes `source`'s value of the key into `target`; false when `source` lacks the key.
bool OverwriteGameINIKey(IniFile* target, IniFile* source, const char* section, const char* key);
// Nothing on this platform.
void OverwriteGameINI(IniFile* target, IniFile* source);
void Misc_Setup(IniFile* ini);
// Stores the debug mode and hands it to the functions that use it.
void SetDebugMode(int mode);
// The runner was (not) started by a player shell; the name is not used.
void SetLaunchedFromPlayer(const char* name, bool launched);
