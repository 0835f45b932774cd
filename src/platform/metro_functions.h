#pragma once
// The tablet-store built-ins (live tiles, charms, sharing, app bars). The desktop has none of them: every
// call answers the real 0 and prints its family's notice.
#include "code/function_table.h"

MX_BUILTIN(F_Wexo_Win8_NULL);    // 0, "Windows8 functionality not supported\n"
MX_BUILTIN(F_Wexo_WinUWP_NULL);  // 0, "Windows UWP functionality not supported\n"

constexpr int WEXO_WIN8_NAME_COUNT = 33;
constexpr int WEXO_UWP_NAME_COUNT = 21;

// The win8_ names, then the uwp_ tile and app-bar names, each with flag 0.
void InitMetroFunctions();
