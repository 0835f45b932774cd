#include "platform/player_functions.h"

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "core/console.h"
#include "data/load_save.h"
#include "platform/registration.h"
#include "runner/load/game_file.h"
#include "runner/run/main_loop.h"
#include "runner/run/startup_flags.h"
#include "runner/save/save_prepend.h"
#include "runner/startup.h"

namespace {
constexpr int kPathSize = 1024;
}  // namespace

MX_BUILTIN(F_PlayerRun) {
  char const* game = ArgString(argc, args, 0);
  char const* folder = ArgString(argc, args, 1);
  char gamePath[kPathSize] = "";
  char nextSave[kPathSize] = "";
  char previousSave[kPathSize] = "";
  // A game file the bundle does not have is looked for (or will be made) in the save area.
  if (LoadSave::SaveFileExists(game) || !LoadSave::BundleFileExists(game)) {
    LoadSave::_GetSaveFileName(gamePath, kPathSize, game);
  } else {
    LoadSave::_GetBundleFileName(gamePath, kPathSize, game);
  }
  LoadSave::_GetSaveFileName(nextSave, kPathSize, folder);
  LoadSave::_GetSaveFileName(previousSave, kPathSize, GetSavePrePend());
  g_pExecuteGame = gamePath;
  g_pNextSaveDirectory = nextSave;
  g_pPrevSaveDirectory = previousSave;
  g_pExitGame = g_pOrigName != nullptr ? g_pOrigName : "";
  dbg_csol->Output("Launching game from qjg_player_run..\n");
}

MX_BUILTIN(F_PlayerRestarted) { Result_SetReal(result, g_FirstRun ? 0.0 : 1.0); }

// Without a launch argument the answer is the empty string: a string value always holds a text.
MX_BUILTIN(F_PlayerGetLaunchArgs) { QJCreateString(&result, g_pPlayerLaunchArg.c_str()); }

namespace {
BuiltinRegistration const kPlayerFunctions[] = {
    {"qjg_player_run", F_PlayerRun, 4, false},
    {"qjg_player_restarted", F_PlayerRestarted, 0, false},
    {"qjg_player_launch_args", F_PlayerGetLaunchArgs, 0, false},
};
}  // namespace

void Wexo_RegisterPlayerFunctions() { Wexo_AddRows(kPlayerFunctions); }
