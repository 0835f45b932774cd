#pragma once
// The tile data word functions: building and taking apart the 32-bit word a tile-map cell holds (bits 0-18
// the tile index, 28 mirror, 29 flip, 30 rotate; the others kept as they are). No room is touched.
#include <cstdint>

#include "code/function_table.h"

constexpr uint32_t TILE_INDEX_MASK = 0x7FFFFu;
constexpr uint32_t TILE_MIRROR = 0x10000000u;
constexpr uint32_t TILE_FLIP = 0x20000000u;
constexpr uint32_t TILE_ROTATE = 0x40000000u;

MX_BUILTIN(F_TileSetEmpty);
MX_BUILTIN(F_TileSetIndex);
MX_BUILTIN(F_TileSetFlip);
MX_BUILTIN(F_TileSetMirror);
MX_BUILTIN(F_TileSetRotate);
MX_BUILTIN(F_TilemapTileGetEmpty);
MX_BUILTIN(F_TilemapTileGetIndex);
MX_BUILTIN(F_TilemapTileGetFlip);
MX_BUILTIN(F_TilemapTileGetMirror);
MX_BUILTIN(F_TilemapTileGetRotate);
