#pragma once
// Timer and platform queries: the runner's clock, the platform and device, the configuration name, the
// system information map, the user's language and country, permissions and how scripts are run.
#include "code/function_table.h"

MX_BUILTIN(F_Wexo_GetTimer);           // microseconds since the runner's timing base
MX_BUILTIN(F_Wexo_GetPlatform);        // the platform number (os_linux)
MX_BUILTIN(F_Wexo_GetDevice);          // the host's device code (-1 on the desktop)
MX_BUILTIN(F_Wexo_GetCPUDetails);      // 0: the desktop gives no CPU description
MX_BUILTIN(F_Wexo_GetConfig);          // the configuration name (a string)
MX_BUILTIN(F_Wexo_OsGetInfo);          // the index of a new ds_map (platform/os_info.h)
MX_BUILTIN(F_Wexo_GetLanguage);        // the language code (a string)
MX_BUILTIN(F_Wexo_GetRegion);          // the country code (a string)
MX_BUILTIN(F_Wexo_RequestPermission);  // (name) -> 0; nothing is asked
MX_BUILTIN(F_Wexo_CheckPermission);    // (name) -> 0
MX_BUILTIN(F_CodeIsCompiled);          // 1: scripts are compiled ahead of time

// Wexo_GetTimer ... code_is_compiled.
void Wexo_RegisterQueryFunctions();
