#pragma once
// Puts the game data loader's process-wide state back to before any load: the collector stopped, the loaded
// tables, the compiled-game hook, the launch flags, the function and variable tables, every script object and
// the gamepad mappings.
// The loader tests run it around each test and the data-file fuzz target around each input.
#include "code/code.h"
#include "code/compiled_code.h"
#include "code/error.h"
#include "code/function_table.h"
#include "core/code_variable.h"
#include "core/context_stack.h"
#include "core/variable_global.h"
#include "gfx/texture_table.h"
#include "input/gamepad_mapping.h"
#include "platform/steam_lifecycle.h"
#include "runner/game_file.h"
#include "runner/game_flags.h"
#include "runner/run_state.h"
#include "runner/startup_flags.h"
#include "script/garbage_collector.h"
#include "script/gc_thread.h"
#include "script/object_base.h"

// What a load prints on the debug console when its registration starts the gamepad back end.
inline constexpr char kGamepadStartText[] = "Attempting to set gamepadcount to 4\nGamepadInitM";

inline void ResetLoaderWorld() {
  EndGCThread();  // a header that asks for the collector starts its thread
  ResetGC();
  // Every script object the load made (the global object, the standard objects and prototypes), while the
  // collector flag still says they are the collector's.
  FreeAllObjects();
  Runner_ResetLoad();
  Code_FreeEntries();  // the creation code of the rooms and instances just freed
  GR_Texture_End();  // slots a test made besides the file's pages
  Runner_SetCompiledGame(nullptr);
  g_fQJC = false;
  g_fJSGarbageCollection = false;
  g_subFunctionsOption = false;
  g_fInAWindow = false;
  g_bLaunchedFromPlayer = false;
  g_nGlobalVariables = g_nInstanceVariables = g_nLocalVariables = 0;
  Game_Id = 0;
  // Each load makes the store layer's first start-up request again (the header's app id, then the family
  // registration's start-up).
  g_SteamAppId = 0;
  Steam_ResetState();
  FINALIZE_Code_Function();
  FINALIZE_Code_Variable();
  QJObjectBase::FreeAll();
  // Each registration of the built-ins loads the start-up gamepad mappings into the database again.
  SGamepadMapping::ClearDatabase();
  INITIALIZE_Code_Error();
}
