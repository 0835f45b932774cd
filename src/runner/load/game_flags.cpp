/*
 * Defines the flags and texts the load fills, with their starting values, and GameFlags_Reset,
 * which puts each one back to those values so the next load starts from the same state. The three
 * header texts are memory-manager copies that the reset frees and nulls.
 */
#include "runner/load/game_flags.h"

#include <cstring>

#include "core/memory_manager.h"

bool g_isVorn = false;
bool g_SteamWorkshop = false;
uint32_t g_HeaderFlags = 0;
char const* g_pGameDisplayName = nullptr;
char const* g_pGameProjectName = nullptr;
char const* g_pGameConfigName = nullptr;
int32_t g_DebugWad = 0;
int32_t g_DebugBuild = 0;
int32_t g_wadVersion = 0;
int32_t g_fileVersion = 0;
int32_t g_IDE_Version = 3;
uint64_t g_FunctionClassifications = ~0ULL;
int32_t g_SteamAppId = 0;
uint32_t g_DebuggerPort = 0;
int32_t g_InitialWidth = 800;
int32_t g_InitialHeight = 480;
uint32_t g_InitialFlags = 2;
float g_WadGameSpeed = 0.0f;
uint8_t Game_GUID[16] = {};

namespace {
// Frees a memory-manager text and nulls the slot, so a second reset or a later copy never sees the
// freed pointer.
void FreeText(char const*& text) {
  MemoryManager::Free(const_cast<char*>(text));
  text = nullptr;
}
}  // namespace

void GameFlags_Reset() {
  g_isVorn = false;
  g_SteamWorkshop = false;
  g_HeaderFlags = 0;
  FreeText(g_pGameDisplayName);
  FreeText(g_pGameProjectName);
  FreeText(g_pGameConfigName);
  g_DebugWad = g_DebugBuild = 0;
  g_wadVersion = 0;
  g_fileVersion = 0;
  g_IDE_Version = 3;
  g_FunctionClassifications = ~0ULL;
  if (g_SteamAppId > 0) g_SteamAppId = 0;  // an id from the bundle's property list lasts for the run
  g_DebuggerPort = 0;
  g_InitialWidth = 800;
  g_InitialHeight = 480;
  g_InitialFlags = 2;
  g_WadGameSpeed = 0.0f;
  memset(Game_GUID, 0, sizeof Game_GUID);
}
