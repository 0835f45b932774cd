#pragma once
// Background built-ins served by the resource family (so far the name, which the tile-map family registers as
// tileset_get_name).
#include "code/function_table.h"

MX_BUILTIN(F_BackgroundGetName);
