#pragma once
// The background built-ins: queries, images made from colours, gradients, the screen, surfaces and files,
// and copies, deletion and saving. Where two argument lists exist the registered count is the current one
// and the handler tells the older list apart by the number of arguments passed.
#include "code/function_table.h"

constexpr int BACKGROUND_FUNCTION_COUNT = 22;
// In registration order; tileset_get_name (the tile-map family's row) shares F_BackgroundGetName.
extern const ConditionalRegistration g_BackgroundFunctionRows[BACKGROUND_FUNCTION_COUNT];

MX_BUILTIN(F_BackgroundExists);
MX_BUILTIN(F_BackgroundGetName);
MX_BUILTIN(F_BackgroundGetWidth);
MX_BUILTIN(F_BackgroundGetHeight);
MX_BUILTIN(F_BackgroundGetTransparent);
MX_BUILTIN(F_BackgroundGetSmooth);
MX_BUILTIN(F_BackgroundGetPreload);
MX_BUILTIN(F_BackgroundSetAlphaFromBackground);
MX_BUILTIN(F_BackgroundCreateColor);
MX_BUILTIN(F_BackgroundCreateGradient);
MX_BUILTIN(F_BackgroundCreateFromScreen);
MX_BUILTIN(F_BackgroundCreateFromSurface);
MX_BUILTIN(F_BackgroundAdd);
MX_BUILTIN(F_BackgroundReplace);
MX_BUILTIN(F_BackgroundDelete);
MX_BUILTIN(F_BackgroundDuplicate);
MX_BUILTIN(F_BackgroundAssign);
MX_BUILTIN(F_BackgroundSave);
MX_BUILTIN(F_BackgroundAddBackground);
MX_BUILTIN(F_BackgroundReplaceBackground);
