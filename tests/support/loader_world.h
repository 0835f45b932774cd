#pragma once
// Puts the game data loader's process-wide state back to before any load (the collector stopped, the loaded
// tables, the compiled-game hook, the launch flags, the function and variable tables, every script object and
// the gamepad mappings): the reset of every module through its record (runner/module_table.h).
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
#include "runner/load/game_file.h"
#include "runner/load/game_flags.h"
#include "runner/run/run_state.h"
#include "runner/run/startup_flags.h"
#include "script/garbage_collector.h"
#include "script/gc_thread.h"
#include "script/object_base.h"
#include "runner/module_table.h"

// What a load prints on the debug console when its registration starts the gamepad back end.
inline constexpr char kGamepadStartText[] = "Attempting to set gamepadcount to 4\nGamepadInitM";

inline void ResetLoaderWorld() { ResetAll(); }
