// After the walk: the graphics start, the prepare step, and the end of the loaded game.
#include "audio/audio_load.h"
#include "audio/audio_system.h"
#include "code/code.h"
#include "code/constant.h"
#include "code/script.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/variable_global.h"
#include "gameplay/gameplay_load.h"
#include "gfx/graphics_load.h"
#include "gfx/texture_handle.h"
#include "gfx/texture_table.h"
#include "os/message.h"
#include "resource/extension.h"
#include "resource/resource_load.h"
#include "room/room_load.h"
#include "runner/load/code_binding.h"
#include "runner/load/game_data.h"
#include "runner/load/game_file.h"
#include "runner/load/game_flags.h"
#include "runner/load/game_load.h"
#include "runner/load/load_error.h"
#include "runner/object/object_load.h"
#include "script/object_base.h"

// Opens the graphics device at the header's window size and flags, then creates the background,
// sprite and font textures. A failed device start returns false before any texture work.
bool InitGraphics() {
  init_csol->Output("GR_D3D_Init()\n");
  if (!GR_D3D_Init(nullptr, g_InitialWidth, g_InitialHeight, g_InitialFlags)) return false;
  init_csol->Output("Background_InitTextures()\n");
  Background_InitTextures();
  init_csol->Output("Sprite_InitTextures()\n");
  Sprite_InitTextures();
  init_csol->Output("Font_InitTextures()\n");
  Font_InitTextures();
  Graphics::EndInit();
  return true;
}

namespace {

// Initialises sound before preparing the sounds, so the table's single call for this step does
// both.
bool PrepareSounds() {
  SND_Init();
  return Sound_Prepare();
}

// One prepare stage: the console line printed before it, the stage itself, and the message shown
// when it returns false.
struct PrepareStep {
  const char* line;
  bool (*run)();
  const char* failure;
};

// PrepareGame runs these from top to bottom and stops at the first one that fails, so the steps
// after a failure never run.
constexpr PrepareStep kPrepareSteps[] = {
    {"Extension_Prepare() \n", Extension_Prepare, "Failed to prepare extension packages."},
    {"Code_Constant_Prepare() \n", Code_Constant_Prepare, "Failed to define the constants."},
    {"Script_Prepare() \n", Script_Prepare, "Failed to compile the scripts."},
    {"TimeLine_Prepare() \n", TimeLine_Prepare, "Failed to compile the actions in the time lines."},
    {"Object_Prepare() \n", Object_Prepare, "Failed to compile the actions in the objects."},
    {"Room_Prepare() \n", Room_Prepare, "Failed to compile the actions in the objects."},
    {"Sound_Prepare() \n", PrepareSounds, "Failed to prepare the sounds."},
};

}  // namespace

bool PrepareGame() {
  for (const PrepareStep& step : kPrepareSteps) {
    init_csol->Output("%s", step.line);
    if (!step.run()) {
      ShowMessage(step.failure);
      return false;
    }
  }
  // Audio_Prepare is reached only after every table step has succeeded, and its result is not
  // checked.
  Audio_Prepare();
  init_csol->Output("InitGraphics() \n");
  init_csol->Output("Finished PrepareGame() \n");
  return true;
}

// Ends the loaded game. It quits the path, time-line, option, language and extension parts and
// frees the game file. It then forgets every pointer into the image and the tables built from it,
// and finally resets rooms, objects and the header flags.
void FINALIZE_Runner_Form() {
  Path_Quit();
  TimeLine_Quit();
  Option_Quit();
  CLangMan::Language_Quit();
  FINALIZE_Extensions();
  Runner_FreeGameFile();
  // These pointed into the image that Runner_FreeGameFile has just released (or that the program
  // carries), so they are cleared.
  g_pWADBaseAddress = nullptr;
  g_nWADSize = 0;
  g_pWADEndAddress = nullptr;
  g_pHeader = nullptr;
  g_HeaderSize = 0;
  g_pTexturePageChunk = nullptr;
  g_TexturePageChunkSize = 0;
  TPE_SetLoadedEntries(nullptr, 0);
  GraphicsLoad_Free();
  // The pages' slots (already gone when the texture table was ended first: freeing ignores free slots).
  for (int32_t i = 0; i < g_NumQJTextures; ++i) GR_Texture_Free(g_QJTextures[i]);
  MemoryManager::Free(g_QJTextures);
  g_QJTextures = nullptr;
  g_NumQJTextures = 0;
  g_ppQJString = nullptr;
  g_nQJString = 0;
  g_pQJStringImage = nullptr;
  g_nQJStringImageSize = 0;
  g_pVariChunk = nullptr;
  g_nVariWords = 0;
  g_bVariablesStarted = false;
  g_fCompiledToVM = false;
  g_ppQJCode = nullptr;
  g_nQJCode = 0;
  MemoryManager::Free(g_pGlobalScripts);
  g_pGlobalScripts = nullptr;
  g_numGlobalScripts = 0;
  MemoryManager::Free(g_pGameEndScripts);
  g_pGameEndScripts = nullptr;
  g_numGameEndScripts = 0;
  g_bLoadFailed = false;
  Room_Init();
  Object_Init();
  GameFlags_Reset();
}

// Does all that FINALIZE_Runner_Form does, then frees the sounds and the global object and nulls
// the global and scope head, so the next load starts with none.
void Runner_ResetLoad() {
  FINALIZE_Runner_Form();
  Audio_FreeSounds();
  if (g_pGlobal != nullptr) QJObjectBase::Free(g_pGlobal, false);
  g_pGlobal = g_pScopeHead = nullptr;
}
