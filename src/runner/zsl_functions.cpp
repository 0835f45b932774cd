#include "runner/zsl_functions.h"

#include <set>

#include "audio/audio_module.h"
#include "code/code_module.h"
#include "core/console.h"
#include "data/data_module.h"
#include "draw/draw_module.h"
#include "gameplay/gameplay_module.h"
#include "gfx/gfx_module.h"
#include "input/input_module.h"
#include "net/net_module.h"
#include "particle/particle_module.h"
#include "physics/physics_module.h"
#include "platform/platform_module.h"
#include "room/room_module.h"
#include "resource/resource_module.h"
#include "runner/module_table.h"
#include "runner/runner_module.h"

namespace {

// A family row of a record: the record and the row's place in its family list.
struct FamilyAt {
  ModuleRecord const* record;
  int row;
};

// The families in the order that gives every built-in its index. A family of a record that is not named here
// is registered after these, in the module table's order.
FamilyAt const kFamilies[] = {
    {&g_GameplayModule, 0},  // HighScore..
    {&g_GameplayModule, 1},  // Game..
    {&g_CodeModule, 0},      // Math..
    {&g_DrawModule, 0},      // Graphic..
    {&g_GameplayModule, 2},  // Action..
    {&g_DataModule, 0},      // File..
    {&g_ResourceModule, 0},  // Resource..
    {&g_GameplayModule, 3},  // Interaction..
    {&g_DrawModule, 1},      // 3D..
    {&g_ParticleModule, 0},  // Particle..
    {&g_RunnerModule, 0},    // Misc..
    {&g_DataModule, 1},      // DS..
    {&g_AudioModule, 0},     // Sound..
    {&g_PhysicsModule, 0},   // Physics..
    {&g_InputModule, 0},     // Gamepad..
    {&g_DataModule, 2},      // Buffers..
    {&g_RunnerModule, 1},    // the asynchronous buffer functions
    {&g_GfxModule, 0},       // the vertex buffer functions
    {&g_NetModule, 0},       // Networking..
    {&g_GfxModule, 1},       // Shaders..
    {&g_GfxModule, 2},       // the vertex formats
    {&g_PlatformModule, 0},  // the store functions
    {&g_PlatformModule, 1},  // the push notifications
    {&g_PlatformModule, 2},  // Wexo..
    {&g_PlatformModule, 3},  // the tile functions
    {&g_RoomModule, 0},      // the layer functions
};

void Register(BuiltinFamily const& family) {
  if (family.label != nullptr) init_csol->Output("%s", family.label);
  family.registration();
}

}  // namespace

void InitZSLFunctions() {
  std::set<BuiltinFamily const*> done;
  for (FamilyAt const& at : kFamilies) {
    BuiltinFamily const& family = at.record->families[static_cast<size_t>(at.row)];
    Register(family);
    done.insert(&family);
  }
  for (ModuleRecord const* record : ModuleTable())
    for (BuiltinFamily const& family : record->families)
      if (done.insert(&family).second) Register(family);
  init_csol->Output("Fini\n");
}
