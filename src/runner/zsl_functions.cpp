#include "runner/zsl_functions.h"

#include "audio/audio_lifecycle.h"
#include "code/math_functions.h"
#include "core/console.h"
#include "data/buffer_functions.h"
#include "data/ds_functions.h"
#include "data/file_functions.h"
#include "draw/draw_lifecycle.h"
#include "gameplay/gameplay_lifecycle.h"
#include "gfx/gfx_lifecycle.h"
#include "input/input_lifecycle.h"
#include "net/net_lifecycle.h"
#include "particle/particle_lifecycle.h"
#include "physics/physics_lifecycle.h"
#include "platform/metro_functions.h"
#include "platform/platform_functions.h"
#include "platform/platform_lifecycle.h"
#include "resource/resource_functions.h"
#include "room/layer_manager.h"
#include "runner/async_buffer.h"
#include "runner/misc_functions.h"

namespace {

struct Family {
  const char* label;  // printed before the registration; null: registered right after the one before
  void (*registration)();
};

// The families in the order that gives every built-in its index.
constexpr Family kFamilies[] = {
    {"HighScore..", HighScore_InitLoad},
    {"Game..", InitGameFunctions},
    {"Math..", InitMathFunctions},
    {"Graphic..", InitGraphicFunctions},
    {"Action..", InitActionFunctions},
    {"File..", InitFileFunctions},
    {"Resource..", InitResourceFunctions},
    {"Interaction..", InitInteractionFunctions},
    {"3D..", Init3DFunctions},
    {"Particle..", InitParticlesFunctions},
    {"Misc..", InitMiscFunctions},
    {"DS..", InitDataStructuresFunctions},
    {"Sound..", InitSoundFunctions},
    {"Physics..", InitPhysicsFunctions},
    {"Gamepad..", InitGamepadFunctions},
    {"Buffers..", InitBufferFunctions},
    {nullptr, InitAsyncBufferFunctions},
    {nullptr, InitBufferVertexFunctions},
    {"Networking..", InitNetworkingFunctions},
    {"Shaders..", InitShaderFunctions},
    {nullptr, InitVertexFormats},
    {nullptr, InitSteamFunctions},
    {nullptr, InitPushFunctions},
    {"Wexo..", InitWexoFunctions},
    {nullptr, InitMetroFunctions},
    {nullptr, CLayerManager::InitLayerFunctions},
};

}  // namespace

void InitZSLFunctions() {
  for (const Family& family : kFamilies) {
    if (family.label != nullptr) init_csol->Output("%s", family.label);
    family.registration();
  }
  init_csol->Output("Fini\n");
}
