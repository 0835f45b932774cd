// draw_tilemap and draw_tile.
#include "room/tilemap_draw_functions.h"

#include "core/argument_getters.h"
#include "resource/background.h"
#include "room/layer_elements.h"
#include "room/layer_function_args.h"
#include "room/room_display.h"
#include "room/room_draw_elements.h"
#include "room/tile_data_functions.h"
#include "runner/instance/instance.h"

namespace {
// The depth drawing takes from the caller: the calling instance's, 0 without one.
float CallerDepth(CInstance* self) { return self != nullptr ? self->i_depth : 0.0f; }
}  // namespace

// The whole map with its top-left cell at (x, y): neither the map's own position nor a layer offset counts.
MX_BUILTIN(F_DrawTilemap) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 3, "draw_tilemap")) return;
  CLayerTilemapElement* map = TilemapArgument(args, 0);
  if (map == nullptr) return LayerConsole("draw_tilemap", "couldn't find specified tilemap");
  if (map->m_pTiles == nullptr) return LayerReport("draw_tilemap", "tilemap element corrupted");
  DrawLayerTilemapElement(g_roomExtents, nullptr, map, QJGetFloat(args, 1), QJGetFloat(args, 2),
                          CallerDepth(self));
}

MX_BUILTIN(F_DrawTile) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 5, "draw_tile")) return;
  CBackground* tileset = Background_Data(QJGetInt32(args, 0));
  if (tileset == nullptr) return LayerConsole("draw_tile", "couldn't find specified tilemap");
  const uint32_t word = static_cast<uint32_t>(QJGetInt32(args, 1));
  if ((word & TILE_INDEX_MASK) >= static_cast<uint32_t>(tileset->m_tileCount))
    return LayerConsole("draw_tile", "tile index outside tile set count");
  DrawTile(&g_roomExtents, tileset, word, QJGetInt32(args, 2), QJGetFloat(args, 3), QJGetFloat(args, 4),
           CallerDepth(self));
}
