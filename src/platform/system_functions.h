#pragma once
// Network reachability, power saving and the display orientation lock.
#include "code/function_table.h"

MX_BUILTIN(F_Wexo_IsNetworkConnected);  // 1 when a network is reachable, else 0
MX_BUILTIN(F_Wexo_PowersaveEnable);     // (flag); no result
MX_BUILTIN(F_Wexo_LockOrientation);     // (flag) -> 0: above 0 keeps the current orientation, else the game's

// os_is_network_connected, os_powersave_enable, os_lock_orientation.
void Wexo_RegisterSystemFunctions();
