#pragma once
// Launching another game file from the running one, whether this run is a restart, and the launch argument.
#include "code/function_table.h"

MX_BUILTIN(F_PlayerRun);            // (game file, save folder, ...); no result
MX_BUILTIN(F_PlayerRestarted);      // 1 when the host restarted the game, else 0
MX_BUILTIN(F_PlayerGetLaunchArgs);  // the launch argument ("" without one)

// qjg_player_run, qjg_player_restarted, qjg_player_launch_args.
void Wexo_RegisterPlayerFunctions();
