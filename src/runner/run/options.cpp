#include "runner/run/options.h"

#include <cstdlib>
#include <cstring>

#include "data/ds_grid_functions.h"
#include "data/ini_file.h"
#include "gfx/graphics_perf.h"
#include "gfx/gfx_lifecycle.h"
#include "physics/physics_world.h"
#include "runner/run/run_state.h"
#include "runner/run/startup_flags.h"

bool g_OrientLandscape = false, g_OrientLandscapeFlipped = false, g_OrientPortrait = false,
     g_OrientPortraitFlipped = false;
int32_t g_MajorVersion = 0, g_MinorVersion = 0, g_BuildVersion = 0;
PlatformOptionHooks g_PlatformOptionHooks = {nullptr, nullptr, nullptr};

namespace {

constexpr const char kSection[] = "Mac";

// "True" and "False" by name, anything else by its decimal value.
void ReadBool(IniFile* ini, const char* key, bool* value) {
  IniFile::Key* k = ini->GetKey(kSection, key);
  if (k == nullptr || k->value == nullptr) return;
  if (strcmp(k->value, "True") == 0)
    *value = true;
  else if (strcmp(k->value, "False") == 0)
    *value = false;
  else
    *value = atoi(k->value) != 0;
}

// A decimal key: absent leaves the value.
void ReadDecimal(IniFile* ini, const char* key, int32_t* value) {
  IniFile::Key* k = ini->GetKey(kSection, key);
  if (k != nullptr && k->value != nullptr) *value = atoi(k->value);
}

}  // namespace

void Platform_SetupM(IniFile* ini) {
  if (ini == nullptr) return;
  // The default of nullptr lets an absent key skip the hook call.
  const char* name = ini->ReadString(kSection, "DisplayName", nullptr);
  if (name != nullptr && g_PlatformOptionHooks.propagateGameName != nullptr)
    g_PlatformOptionHooks.propagateGameName(name);
  const char* copyright = ini->ReadString(kSection, "Copyright", nullptr);
  if (copyright != nullptr && g_PlatformOptionHooks.propagateCopyright != nullptr)
    g_PlatformOptionHooks.propagateCopyright(copyright);
  ReadDecimal(ini, "MajorVersion", &g_MajorVersion);
  ReadDecimal(ini, "MinorVersion", &g_MinorVersion);
  ReadDecimal(ini, "BuildVersion", &g_BuildVersion);
}

void Platform_Setup(IniFile* ini) {
  if (ini == nullptr) return;
  Platform_SetupM(ini);
  ReadBool(ini, "OrientLandscape", &g_OrientLandscape);
  ReadBool(ini, "OrientLandscapeFlipped", &g_OrientLandscapeFlipped);
  ReadBool(ini, "OrientPortrait", &g_OrientPortrait);
  ReadBool(ini, "OrientPortraitFlipped", &g_OrientPortraitFlipped);
  // The hook receives all four flags, even those the file did not set. Its arguments come in the
  // order landscape, portrait, landscapeFlipped, portraitFlipped, which differs from the order of
  // the reads above.
  if (g_PlatformOptionHooks.restrictOrientation != nullptr)
    g_PlatformOptionHooks.restrictOrientation(g_OrientLandscape, g_OrientPortrait, g_OrientLandscapeFlipped,
                                              g_OrientPortraitFlipped);
  // The value is seeded with DebugMode, so an absent key keeps "-debug" and a present "0" clears
  // it. The overlay flags and physics debug mode below are only switched on here, never off.
  int32_t debug = DebugMode ? 1 : 0;
  ReadDecimal(ini, "Debug", &debug);
  DebugMode = debug != 0;
  if (debug != 0) {
    GraphicsPerf::ms_DisplayFlags = 2;
    CPhysicsWorld::SetDebugMode(true);
  }
  // Seeded the same way, so an absent "Trace" key keeps the "-trace" setting.
  int32_t trace = g_fVMTrace ? 1 : 0;
  ReadDecimal(ini, "Trace", &trace);
  g_fVMTrace = trace != 0;
}

// Returns false when either file is null or the source lacks the key; otherwise it returns
// whatever SetKey reports.
bool OverwriteGameINIKey(IniFile* target, IniFile* source, const char* section, const char* key) {
  if (target == nullptr || source == nullptr) return false;
  IniFile::Key* k = source->GetKey(section, key);
  if (k == nullptr) return false;
  return target->SetKey(section, key, k->value);
}

void OverwriteGameINI(IniFile*, IniFile*) {}
void Misc_Setup(IniFile*) {}

// Any nonzero mode turns on the debug variants of both function sets; 0 turns them off.
void SetDebugMode(int mode) {
  g_DebugMode = mode;
  Setup_SetupDataStructureFunctions(mode != 0);
  Setup_VertexBufferFunctions(mode != 0);
}

void SetLaunchedFromPlayer(const char*, bool launched) { g_bLaunchedFromPlayer = launched; }
