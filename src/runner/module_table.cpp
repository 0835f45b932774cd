#include "runner/module_table.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "audio/audio_module.h"
#include "code/code_module.h"
#include "core/core_module.h"
#include "data/data_module.h"
#include "draw/draw_module.h"
#include "gameplay/gameplay_module.h"
#include "gfx/gfx_module.h"
#include "input/input_module.h"
#include "net/net_module.h"
#include "particle/particle_module.h"
#include "physics/physics_module.h"
#include "platform/platform_module.h"
#include "resource/resource_module.h"
#include "room/room_module.h"
#include "runner/load/chunk_iterator.h"
#include "runner/runner_module.h"
#include "script/script_module.h"
#include "skeleton/skeleton_module.h"

namespace {

// The order start-up sets the modules up in (shut-down and the reset go backwards). The runner comes first: it
// hands the built-in variables of the run and the room to the registry before the core fills the registry, and
// its hooks are in place before any other set-up runs; shut-down frees the run, the objects and the game file
// last. Cameras are set up last, as their built-ins are made once everything else exists.
std::vector<ModuleRecord const*>& Table() {
  static std::vector<ModuleRecord const*> table = {
      &g_RunnerModule, &g_AudioModule,    &g_GfxModule,      &g_ResourceModule, &g_ParticleModule,
      &g_RoomModule,   &g_CoreModule,     &g_CodeModule,     &g_GameplayModule, &g_NetModule,
      &g_PlatformModule, &g_DataModule,   &g_ScriptModule,   &g_InputModule,    &g_PhysicsModule,
      &g_SkeletonModule, &g_DrawModule,
  };
  return table;
}

}  // namespace

std::span<ModuleRecord const* const> ModuleTable() { return Table(); }

void RegisterModule(ModuleRecord const* record) {
  std::vector<ModuleRecord const*>& table = Table();
  if (record != nullptr && std::find(table.begin(), table.end(), record) == table.end()) table.push_back(record);
}

void UnregisterModule(ModuleRecord const* record) { std::erase(Table(), record); }

void InitAllModules() {
  for (ModuleRecord const* record : ModuleTable())
    if (record->init != nullptr) record->init();
}

void QuitAllModules() {
  std::span<ModuleRecord const* const> table = ModuleTable();
  for (auto it = table.rbegin(); it != table.rend(); ++it)
    if ((*it)->quit != nullptr) (*it)->quit();
}

void ResetAll() {
  std::span<ModuleRecord const* const> table = ModuleTable();
  for (auto it = table.rbegin(); it != table.rend(); ++it)
    if ((*it)->reset != nullptr) (*it)->reset();
}

ChunkReaderRow const* FindChunkReader(uint32_t tag) {
  for (ModuleRecord const* record : ModuleTable())
    for (ChunkReaderRow const& row : record->readers)
      if (ChunkTag(row.tag) == tag) return &row;
  return nullptr;
}
