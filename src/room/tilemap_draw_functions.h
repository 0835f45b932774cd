#pragma once
// The script functions that draw tiles: a whole tile map at a position, and one tile of a tile set, both at
// the calling instance's depth inside the room area being drawn. Registered by
// CLayerManager::InitLayerFunctions.
#include "code/function_table.h"

MX_BUILTIN(F_DrawTilemap);
MX_BUILTIN(F_DrawTile);
