#pragma once
// The legacy tile script functions: the current room's list of tiles by id, by depth and as id lists. Their
// registration segment goes into the drawing family's registration.
#include "code/function_table.h"

constexpr int LEGACY_TILE_FUNCTION_COUNT = 35;
extern const BuiltinRegistration g_LegacyTileFunctionRows[LEGACY_TILE_FUNCTION_COUNT];

MX_BUILTIN(F_TileGetX);
MX_BUILTIN(F_TileGetY);
MX_BUILTIN(F_TileGetLeft);
MX_BUILTIN(F_TileGetTop);
MX_BUILTIN(F_TileGetWidth);
MX_BUILTIN(F_TileGetHeight);
MX_BUILTIN(F_TileGetDepth);
MX_BUILTIN(F_TileGetVisible);
MX_BUILTIN(F_TileGetXscale);
MX_BUILTIN(F_TileGetYscale);
MX_BUILTIN(F_TileGetBlend);
MX_BUILTIN(F_TileGetAlpha);
MX_BUILTIN(F_TileGetBackground);
MX_BUILTIN(F_TileSetVisible);
MX_BUILTIN(F_TileSetBackground);
MX_BUILTIN(F_TileSetRegion);
MX_BUILTIN(F_TileSetPosition);
MX_BUILTIN(F_TileSetDepth);
MX_BUILTIN(F_TileSetScale);
MX_BUILTIN(F_TileSetBlend);
MX_BUILTIN(F_TileSetAlpha);
MX_BUILTIN(F_TileCount);
MX_BUILTIN(F_TileGetID);
MX_BUILTIN(F_TileGetIDs);
MX_BUILTIN(F_TileGetIDsAtDepth);
MX_BUILTIN(F_TileAdd);
MX_BUILTIN(F_TileExists);
MX_BUILTIN(F_TileDelete);
MX_BUILTIN(F_TileLayerHide);
MX_BUILTIN(F_TileLayerShow);
MX_BUILTIN(F_TileLayerDelete);
MX_BUILTIN(F_TileLayerShift);
MX_BUILTIN(F_TileLayerFind);
MX_BUILTIN(F_TileLayerDeleteAt);
MX_BUILTIN(F_TileLayerDepth);
