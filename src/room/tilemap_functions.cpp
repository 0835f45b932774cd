// Script functions on tile maps: lookups, making and removing, properties, masks and cells.
#include "room/tilemap_functions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "code/error.h"
#include "core/argument_getters.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "resource/background.h"
#include "room/layer_function_args.h"
#include "room/layer_manager.h"
#include "room/room.h"
#include "room/tile_data_functions.h"

namespace {
// The index of a word as drawing sees it: through the global and the map's mask.
uint32_t EffectiveIndex(const CLayerTilemapElement* map, uint32_t word) {
  // Tile index checks use this value, so a mask that clears index bits lets a larger raw index
  // pass; with every mask bit set, word 0x20000005 gives 5.
  return CLayerManager::m_TiledataMask & map->m_tiledataMask & word & TILE_INDEX_MASK;
}

uint32_t WordArgument(RValue* args, int i) { return static_cast<uint32_t>(QJGetInt32(args, i)); }

// Shaped as the lookup that LayerSetField and LayerGetField take, reading the map from argument 0.
CLayerTilemapElement* MapArgument(RValue* args) { return TilemapArgument(args, 0); }

// Property setters answer -1; getters answer the field, or -1 when the map is not found.
template <typename T>
void SetProperty(RValue& result, int argc, RValue* args, const char* function,
                 T CLayerTilemapElement::*field) {
  LayerSetField(result, argc, args, function, MapArgument, field);
}
template <typename T>
void GetProperty(RValue& result, int argc, RValue* args, const char* function,
                 T CLayerTilemapElement::*field) {
  LayerGetField(result, argc, args, function, MapArgument, field, -1.0);
}

void GetTileSize(RValue& result, int argc, RValue* args, const char* function, int32_t CBackground::*field) {
  // Answers -1 for a wrong count or a missing map, with no message for the missing map. A map
  // whose tileset index names no background is reported and stays -1.
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 1, function)) return;
  CLayerTilemapElement* map = TilemapArgument(args, 0);
  if (map == nullptr) return;
  if (CBackground* tileset = Background_Data(map->m_backgroundIndex))
    return LayerResultReal(result, tileset->*field);
  LayerReport(function, "could not find tileset for this map");
}

// The cell under a room position (arguments 1 and 2, or 2 and 3 for set). False, after the function's
// message, when the map (with an owning layer), its cells or its tileset are missing; `inside` false when
// the position is outside the map (column and row are then unset).
struct PixelCell {
  CLayerTilemapElement* map = nullptr;
  CBackground* tileset = nullptr;
  bool inside = false;
  // Meaningful only when inside is true; otherwise they keep their 0 defaults.
  int column = 0;
  int row = 0;
};
bool CellAtPixel(RValue* args, int xArg, const char* function, bool newlines, PixelCell* cell) {
  CLayerTilemapElement* map = TilemapArgument(args, 0);
  if (map == nullptr || map->m_layer == nullptr) {
    LayerConsole(function, "couldn't find specified tilemap");
    return false;
  }
  // tilemap_set_at_pixel's error texts end in a line feed.
  char what[64];
  // Checked after the layer test, so a map without a layer is reported as not found rather than as
  // corrupted.
  if (map->m_pTiles == nullptr) {
    std::snprintf(what, sizeof what, "tilemap element corrupted%s", newlines ? "\n" : "");
    LayerReport(function, what);
    return false;
  }
  CBackground* tileset = Background_Data(map->m_backgroundIndex);
  if (tileset == nullptr) {
    std::snprintf(what, sizeof what, "could not find tileset for this map%s", newlines ? "\n" : "");
    LayerReport(function, what);
    return false;
  }
  cell->map = map;
  cell->tileset = tileset;
  // Single precision throughout, as the drawing places the cells.
  const float lx = (-map->m_x - map->m_layer->m_xoffset) + QJGetFloat(args, xArg);
  const float ly = (-map->m_y - map->m_layer->m_yoffset) + QJGetFloat(args, xArg + 1);
  // The products are taken in 64 bits so a wide map with large tiles does not wrap before the
  // conversion to float.
  const float right = static_cast<float>(int64_t{map->m_mapWidth} * tileset->m_tileWidth);
  const float bottom = static_cast<float>(int64_t{map->m_mapHeight} * tileset->m_tileHeight);
  // Written as the inside test negated, so that a position that is not a number lies outside.
  if (!(lx >= 0.0f && ly >= 0.0f && lx < right && ly < bottom)) return true;
  cell->inside = true;
  // The column here is not clamped: the cell-x and cell-y functions report it as it is, while
  // reads and writes go through ClampedCell.
  cell->column = static_cast<int>(std::floor(lx * (1.0f / static_cast<float>(tileset->m_tileWidth))));
  cell->row = static_cast<int>(std::floor(ly * (1.0f / static_cast<float>(tileset->m_tileHeight))));
  return true;
}
// The cell entry under the position, the column and row held inside the map (the single-precision product
// may reach the far edge).
uint32_t& ClampedCell(const PixelCell& cell) {
  // For example, a map 10 cells wide turns a column of 10 into 9.
  const int column = std::clamp(cell.column, 0, cell.map->m_mapWidth - 1);
  const int row = std::clamp(cell.row, 0, cell.map->m_mapHeight - 1);
  // Row-major: row times map width plus column, in 64 bits.
  return cell.map->m_pTiles[int64_t{row} * cell.map->m_mapWidth + column];
}

void CellAtPixelResult(RValue& result, int argc, RValue* args, const char* function, bool column) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 3, function)) return;
  PixelCell cell;
  // A failure and an outside position both leave -1.
  if (CellAtPixel(args, 1, function, false, &cell) && cell.inside)
    LayerResultReal(result, column ? cell.column : cell.row);
}
}  // namespace

MX_BUILTIN(F_LayerTilemapGetID) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 1, "layer_tilemap_get_id")) return;
  // The layer is looked up in the room LayerFunctionRoom picks, from argument 0.
  CLayer* layer = LayerArgument(LayerFunctionRoom(), args, 0);
  if (layer == nullptr) return LayerConsole("layer_tilemap_get_id", "specified tilemap not found");
  // A tile map carries its layer's name.
  LayerResultIdByName(result, layer, layer->m_pName, eLayerElementType_Tilemap);
}

MX_BUILTIN(F_LayerTilemapExists) {
  // Answers 0, not -1, for a wrong count or a missing layer.
  LayerResultReal(result, 0.0);
  if (!LayerArgumentCount(argc, 2, "layer_tilemap_exists")) return;
  CLayer* layer = LayerArgument(LayerFunctionRoom(), args, 0);
  if (layer == nullptr) return LayerConsole("layer_tilemap_exists", "specified tilemap not found");
  LayerResultExists(result, layer, args, 1, eLayerElementType_Tilemap);
}

MX_BUILTIN(F_LayerTilemapCreate) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 6, "layer_tilemap_create")) return;
  CRoom* room = LayerFunctionRoom();
  CLayer* layer = LayerArgument(room, args, 0);
  if (layer == nullptr)
    return LayerConsole("layer_tilemap_create", "could not find specified layer in current room");
  // The element is taken before the size is checked, so a size that gets no grid still adds a map
  // to the layer.
  CLayerTilemapElement* map = CLayerManager::GetNewTilemapElement();
  map->m_x = QJGetFloat(args, 1);
  map->m_y = QJGetFloat(args, 2);
  // The tileset index is stored without checking that a background exists.
  map->m_backgroundIndex = QJGetInt32(args, 3);
  const int32_t width = QJGetInt32(args, 4);
  const int32_t height = QJGetInt32(args, 5);
  // A size that gives no cells or more than 32 bits can count makes a map without cells (0 by 0).
  const int64_t cells = int64_t{width} * height;
  // So does a grid the memory manager refuses (reported).
  auto* grid =
      width > 0 && height > 0 && cells <= INT32_MAX
          ? static_cast<uint32_t*>(MemoryManager::Alloc(static_cast<size_t>(cells) * 4, MX_TAG, true))
          : nullptr;
  if (grid != nullptr) {
    map->m_mapWidth = width;
    map->m_mapHeight = height;
    map->m_pTiles = grid;
    // The element is marked as owning the grid it was just given.
    map->m_tilesOwned = true;
  }
  // The answer is whatever LayerAddNewElement gives for the new element.
  LayerResultReal(result, LayerAddNewElement(room, layer, map));
}

MX_BUILTIN(F_LayerTilemapDestroy) { LayerDestroyElement(result, argc, args, "layer_tilemap_destroy"); }

MX_BUILTIN(F_TilemapTileset) {
  SetProperty(result, argc, args, "tilemap_tileset", &CLayerTilemapElement::m_backgroundIndex);
}
MX_BUILTIN(F_TilemapX) { SetProperty(result, argc, args, "tilemap_x", &CLayerTilemapElement::m_x); }
MX_BUILTIN(F_TilemapY) { SetProperty(result, argc, args, "tilemap_y", &CLayerTilemapElement::m_y); }
MX_BUILTIN(F_TilemapGetTileset) {
  GetProperty(result, argc, args, "tilemap_get_tileset", &CLayerTilemapElement::m_backgroundIndex);
}
MX_BUILTIN(F_TilemapGetWidth) {
  GetProperty(result, argc, args, "tilemap_get_width", &CLayerTilemapElement::m_mapWidth);
}
MX_BUILTIN(F_TilemapGetHeight) {
  GetProperty(result, argc, args, "tilemap_get_height", &CLayerTilemapElement::m_mapHeight);
}
MX_BUILTIN(F_TilemapGetX) { GetProperty(result, argc, args, "tilemap_get_x", &CLayerTilemapElement::m_x); }
MX_BUILTIN(F_TilemapGetY) { GetProperty(result, argc, args, "tilemap_get_y", &CLayerTilemapElement::m_y); }
MX_BUILTIN(F_TilemapGetTileWidth) {
  GetTileSize(result, argc, args, "tilemap_get_tile_width", &CBackground::m_tileWidth);
}
MX_BUILTIN(F_TilemapGetTileHeight) {
  GetTileSize(result, argc, args, "tilemap_get_tile_height", &CBackground::m_tileHeight);
}

MX_BUILTIN(F_TilemapSetWidth) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 2, "tilemap_set_width")) return;
  // Resize keeps the other dimension; the answer stays -1, and a missing map gives no message.
  if (CLayerTilemapElement* map = TilemapArgument(args, 0)) map->Resize(QJGetInt32(args, 1), map->m_mapHeight);
}
MX_BUILTIN(F_TilemapSetHeight) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 2, "tilemap_set_height")) return;
  if (CLayerTilemapElement* map = TilemapArgument(args, 0)) map->Resize(map->m_mapWidth, QJGetInt32(args, 1));
}

MX_BUILTIN(F_TilemapGetFrame) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 1, "tilemap_get_frame")) return;
  if (CLayerTilemapElement* map = TilemapArgument(args, 0))
    return LayerResultReal(result, map->m_animationFrame);
  LayerConsole("tilemap_get_frame", "couldn't find specified tilemap");
}

MX_BUILTIN(F_TilemapSetMask) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 2, "tilemap_set_mask")) return;
  if (CLayerTilemapElement* map = TilemapArgument(args, 0)) {
    // Each map's own mask, combined with the global one by EffectiveIndex when a tile index is
    // checked.
    map->m_tiledataMask = QJGetUint32(args, 1);
    return;
  }
  LayerConsole("tilemap_set_mask", "couldn't find specified tilemap");
}
MX_BUILTIN(F_TilemapGetMask) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 1, "tilemap_get_mask")) return;
  if (CLayerTilemapElement* map = TilemapArgument(args, 0)) return LayerResultReal(result, map->m_tiledataMask);
  LayerConsole("tilemap_get_mask", "couldn't find specified tilemap");
}
MX_BUILTIN(F_TilemapSetGlobalMask) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 1, "tilemap_set_global_mask")) return;
  // The global mask is a static of CLayerManager, shared by every map.
  CLayerManager::m_TiledataMask = QJGetUint32(args, 0);
}
// Takes no count check and answers the global mask whatever the arguments.
MX_BUILTIN(F_TilemapGetGlobalMask) { LayerResultReal(result, CLayerManager::m_TiledataMask); }

MX_BUILTIN(F_TilemapSet) {
  LayerResultReal(result, 0.0);
  // This count error's text ends in a line feed; a wrong count or a missing map answers 0.
  if (!LayerArgumentCount(argc, 4, "tilemap_set", "wrong number of arguments\n")) return;
  CLayerTilemapElement* map = TilemapArgument(args, 0);
  if (map == nullptr) return LayerConsole("tilemap_set", "couldn't find specified tilemap");
  // A map that got no grid at creation is a quiet console case here, while tilemap_get reports it
  // as corrupted.
  if (map->m_pTiles == nullptr) return LayerConsole("tilemap_set", "tilemap is 0 by 0, not setting anything");
  const int column = QJGetInt32(args, 2);
  const int row = QJGetInt32(args, 3);
  // A cell outside the map answers 0 with no message.
  if (column < 0 || row < 0 || column >= map->m_mapWidth || row >= map->m_mapHeight) return;
  const uint32_t word = WordArgument(args, 1);
  const CBackground* tileset = Background_Data(map->m_backgroundIndex);
  // Without a tileset the index is not checked and the word is written as it is.
  if (tileset != nullptr && EffectiveIndex(map, word) >= static_cast<uint32_t>(tileset->m_tileCount))
    return LayerConsole("tilemap_set", "tile index outside tile set size");
  // The whole word is stored, flag bits included.
  map->m_pTiles[int64_t{row} * map->m_mapWidth + column] = word;
  LayerResultReal(result, 1.0);
}

MX_BUILTIN(F_TilemapSetAtPixel) {
  LayerResultReal(result, 0.0);
  if (!LayerArgumentCount(argc, 4, "tilemap_set_at_pixel")) return;
  PixelCell cell;
  // Here the position starts at argument 2, after the word, and the error texts end in a line
  // feed.
  if (!CellAtPixel(args, 2, "tilemap_set_at_pixel", true, &cell) || !cell.inside) return;
  const uint32_t word = WordArgument(args, 1);
  if (EffectiveIndex(cell.map, word) >= static_cast<uint32_t>(cell.tileset->m_tileCount))
    return LayerConsole("tilemap_set_at_pixel", "tile index outside tile set count");
  // Stored through the clamped cell, so a float edge case writes the last column or row rather
  // than past the grid.
  ClampedCell(cell) = word;
  LayerResultReal(result, 1.0);
}

MX_BUILTIN(F_TilemapGet) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 3, "tilemap_get")) return;
  CLayerTilemapElement* map = TilemapArgument(args, 0);
  if (map == nullptr) return LayerConsole("tilemap_get", "couldn't find specified tilemap");
  if (map->m_pTiles == nullptr) return LayerReport("tilemap_get", "tilemap element corrupted");
  const int column = QJGetInt32(args, 1);
  const int row = QJGetInt32(args, 2);
  if (column < 0 || row < 0 || column >= map->m_mapWidth || row >= map->m_mapHeight) return;
  // Answers the raw word with its flags. The cell is unsigned, so a word with bit 31 set reads as
  // a large positive number, unlike the signed answers of the tile_* functions.
  LayerResultReal(result, map->m_pTiles[int64_t{row} * map->m_mapWidth + column]);
}

MX_BUILTIN(F_TilemapGetAtPixel) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 3, "tilemap_get_at_pixel")) return;
  PixelCell cell;
  if (CellAtPixel(args, 1, "tilemap_get_at_pixel", false, &cell) && cell.inside)
    LayerResultReal(result, ClampedCell(cell));
}
MX_BUILTIN(F_TilemapGetCellXAtPixel) {
  CellAtPixelResult(result, argc, args, "tilemap_get_cell_x_at_pixel", true);
}
MX_BUILTIN(F_TilemapGetCellYAtPixel) {
  CellAtPixelResult(result, argc, args, "tilemap_get_cell_y_at_pixel", false);
}

MX_BUILTIN(F_TilemapClear) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 2, "tilemap_clear")) return;
  CLayerTilemapElement* map = TilemapArgument(args, 0);
  // A missing map, or a map with no owning layer, answers -1 without a message.
  if (map == nullptr || map->m_layer == nullptr) return;
  if (map->m_pTiles == nullptr) return LayerReport("tilemap_clear", "tilemap element corrupted");
  // Every cell gets the same word with no tile index check; the answer stays -1 even on success.
  std::fill(map->m_pTiles, map->m_pTiles + int64_t{map->m_mapWidth} * map->m_mapHeight,
            WordArgument(args, 1));
}
