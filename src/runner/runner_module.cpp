#include "runner/runner_module.h"

#include <vector>

#include "code/js_startup.h"
#include "core/code_variable.h"
#include "gfx/graphics_load.h"
#include "gfx/texture_handle.h"
#include "particle/particle_load.h"
#include "runner/async/async_buffer.h"
#include "runner/async/async_request.h"
#include "runner/error/error_context.h"
#include "runner/event/event.h"
#include "runner/functions/misc_functions.h"
#include "runner/hooks/debug_game_source.h"
#include "runner/hooks/debug_graphics_source.h"
#include "runner/hooks/perf_overlay_hooks.h"
#include "runner/hooks/physics_debug_drawing.h"
#include "runner/hooks/physics_particle_services.h"
#include "runner/hooks/resource_families.h"
#include "runner/hooks/skeleton_instance_hooks.h"
#include "runner/hooks/with_instance_source.h"
#include "runner/instance/instance.h"
#include "runner/load/code_binding.h"
#include "runner/load/game_data.h"
#include "runner/load/game_file.h"
#include "runner/load/game_flags.h"
#include "runner/load/game_load.h"
#include "runner/load/load_error.h"
#include "runner/object/object_lists.h"
#include "runner/object/object_load.h"
#include "runner/object/object_type.h"
#include "runner/run/run_state.h"
#include "runner/run/startup_flags.h"
#include "runner/runner_lifecycle.h"
#include "script/object_base.h"

namespace {

// The run state, then the routines lower floors reach through hooks, handed over by their owners before
// anything can call them: what error reports name and do, with-blocks' instance lists, the resource object's
// families, the reset of async_load that the data structures' tear-down runs, the performance overlay, the
// debugger's views of the graphics and the game, the skeleton instances and the physics debug views and
// particle services.
void Init() {
  INITIALIZE_Run_Global();
  INITIALIZE_Main();
  INITIALIZE_ErrorReport_Hooks();
  INITIALIZE_WithInstanceSource();
  INITIALIZE_ResourceFamilies();
  INITIALIZE_Async_Requests();
  INITIALIZE_PerfOverlay_Hooks();
  INITIALIZE_Debug_GraphicsSource();
  INITIALIZE_Skeleton_Instances();
  INITIALIZE_Physics_DebugDrawing();
  INITIALIZE_Physics_ParticleServices();
  INITIALIZE_Debug_GameSource();
}

void Quit() {
  FINALIZE_Instance_Class();
  FINALIZE_Run_Main();
  FINALIZE_Object_Lists();
  FINALIZE_Object_Main();
  FINALIZE_Object_Class();
  FINALIZE_Event_Action();
  FINALIZE_AsyncBuffer();
  FINALIZE_Async_Requests();
  FINALIZE_Runner_Form();
  FINALIZE_All();
}

// The run state (the cursor's sub-image too: the run state's reset leaves it to the room start), the loaded
// game with its global object, then the script objects freed so far, the compiled-game hook and the launch
// flags.
void Reset() {
  RunState_Reset();
  Cursor_Subimage = 0;
  Runner_ResetLoad();
  QJObjectBase::FreeAll();
  Runner_SetCompiledGame(nullptr);
  g_fInAWindow = false;
  g_bLaunchedFromPlayer = false;
  Game_Id = 0;
  g_SteamAppId = 0;
}

bool ReadHeader(uint8_t* body, int64_t size, uint8_t*) { return Header_Load(body, size); }
bool ReadOlderHeader(uint8_t* body, int64_t size, uint8_t*) {
  g_fileVersion = 700;
  return Header_Load(body, size);
}
bool ReadTexturePages(uint8_t* body, int64_t size, uint8_t* image) {
  // The table must hold its count of entries, each a whole 22-byte page entry inside the image.
  const int64_t at = body - image;
  uint32_t count = 0;
  if (!ReadTableCount("TPAG", body, size, at, 4, &count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const int64_t entry = ImageRead<uint32_t>(body, 4 + 4 * int64_t{i});
    if (entry == 0 || entry + TPAG_ENTRY_SIZE > g_nWADSize) return LoadError("TPAG", at + 4 + 4 * int64_t{i});
  }
  g_pTexturePageChunk = body;
  g_TexturePageChunkSize = size;
  // The entries are live texture handles while the file is loaded.
  std::vector<QJTPageEntry*> entries(count);
  for (uint32_t i = 0; i < count; ++i)
    entries[i] = reinterpret_cast<QJTPageEntry*>(image + ImageRead<uint32_t>(body, 4 + 4 * int64_t{i}));
  TPE_SetLoadedEntries(entries.data(), count);
  return true;
}
bool ReadTextures(uint8_t* body, int64_t size, uint8_t*) { return Texture_Load(body, size); }
bool ReadEmbeddedImages(uint8_t* body, int64_t size, uint8_t* image) {
  if (!EmbeddedImages_Load(body, size, image)) return false;
  Part_SetupEmbeddedImages();
  return true;
}
bool ReadFunctions(uint8_t* body, int64_t size, uint8_t* image) {
  return g_subFunctionsOption ? FUNC_Load(body, size, image) : OLD_FUNC_Load(body, size, image);
}

int ObjectCount() { return g_ObjectNumber; }

constexpr BuiltinFamily kFamilies[] = {{"Misc..", InitMiscFunctions}, {nullptr, InitAsyncBufferFunctions}};

// The readers rely on the file order: the header first, "OPTN" before the sound chunks (the audio mode),
// "TPAG" before "TXTR".
constexpr ChunkReaderRow kReaders[] = {
    {"GEN8", ReadHeader},
    {"GEN7", ReadOlderHeader},
    {"GENL", ReadOlderHeader},
    {"GLOB", ReadChunk<GLOB_Load>},
    {"GMEN", ReadChunk<GMEN_Load>},
    {"OBJT", ReadChunk<Object_Load>},
    {"TPAG", ReadTexturePages},
    {"TXTR", ReadTextures},
    {"EMBI", ReadEmbeddedImages},
    {"CODE", ReadChunkPatching<Code_Patch>},
    {"FUNC", ReadFunctions},
    // Read by the pre-scan.
    {"STRG", ReadNoChunk},
    {"VARI", ReadNoChunk},
    // Carried by the file, not used by the runner.
    {"DAFL", ReadNoChunk},
    {"PSPS", ReadNoChunk},
    {"STAT", ReadNoChunk},
    {"RASP", ReadNoChunk},
    {"HELP", ReadNoChunk},
};

constexpr ResourceKind kKinds[] = {
    {"object", ObjectCount, Object_Find, Object_Name, Object_Exists, nullptr, nullptr, eJSRes_Object},
};

}  // namespace

ModuleRecord const g_RunnerModule = {"runner", Init, Reset, Quit, kFamilies, kReaders, kKinds};
