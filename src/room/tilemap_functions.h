#pragma once
// The script functions on tile maps: finding, making and removing them, their properties and masks, and
// their cells by coordinates or by room position. Registered by CLayerManager::InitLayerFunctions.
#include "code/function_table.h"

MX_BUILTIN(F_LayerTilemapGetID);
MX_BUILTIN(F_LayerTilemapExists);
MX_BUILTIN(F_LayerTilemapCreate);
MX_BUILTIN(F_LayerTilemapDestroy);
MX_BUILTIN(F_TilemapTileset);
MX_BUILTIN(F_TilemapX);
MX_BUILTIN(F_TilemapY);
MX_BUILTIN(F_TilemapGetTileset);
MX_BUILTIN(F_TilemapGetTileWidth);
MX_BUILTIN(F_TilemapGetTileHeight);
MX_BUILTIN(F_TilemapGetWidth);
MX_BUILTIN(F_TilemapGetHeight);
MX_BUILTIN(F_TilemapSetWidth);
MX_BUILTIN(F_TilemapSetHeight);
MX_BUILTIN(F_TilemapGetX);
MX_BUILTIN(F_TilemapGetY);
MX_BUILTIN(F_TilemapGetFrame);
MX_BUILTIN(F_TilemapSetMask);
MX_BUILTIN(F_TilemapGetMask);
MX_BUILTIN(F_TilemapSetGlobalMask);
MX_BUILTIN(F_TilemapGetGlobalMask);
MX_BUILTIN(F_TilemapSet);
MX_BUILTIN(F_TilemapSetAtPixel);
MX_BUILTIN(F_TilemapGet);
MX_BUILTIN(F_TilemapGetAtPixel);
MX_BUILTIN(F_TilemapGetCellXAtPixel);
MX_BUILTIN(F_TilemapGetCellYAtPixel);
MX_BUILTIN(F_TilemapClear);
