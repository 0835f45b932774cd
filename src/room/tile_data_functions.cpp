/*
 * Builds and reads the tile data word without touching any map. Each function reads argument 0
 * through QJGetInt32 as the word, edits or tests bits with the header's masks, and answers a
 * number. Every function sets -1 before checking its argument count, so a wrong count answers -1.
 */
#include "room/tile_data_functions.h"

#include "core/argument_getters.h"
#include "room/layer_function_args.h"

namespace {
uint32_t Word(RValue* args) { return static_cast<uint32_t>(QJGetInt32(args, 0)); }
// Reinterprets the bits as signed so an answer round-trips through QJGetInt32; a word with bit 31
// set answers a negative number.
double Signed(uint32_t word) { return static_cast<int32_t>(word); }

// tile_set_flip and its kind: the bit set when argument 1 is above 0.5, else cleared.
void SetFlag(RValue& result, int argc, RValue* args, const char* function, uint32_t bit) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 2, function)) return;
  const uint32_t word = Word(args);
  // For example, word 5 with TILE_FLIP and argument 1 set to 1 answers 536870917, while exactly
  // 0.5 clears the bit.
  LayerResultReal(result, Signed(QJGetFloat(args, 1) > 0.5f ? word | bit : word & ~bit));
}

// tile_get_*: -1 for a wrong count (they name themselves tilemap_tile_get_*), else 0 or the reading.
template <typename F>
void GetPart(RValue& result, int argc, RValue* args, const char* function, F part) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 1, function)) return;
  LayerResultReal(result, part(Word(args)));
}
}  // namespace

MX_BUILTIN(F_TileSetEmpty) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 1, "tile_set_empty")) return;
  // Clears only the index bits: 0x20000005 answers 536870912, with the flip bit kept.
  LayerResultReal(result, Signed(Word(args) & ~TILE_INDEX_MASK));
}

// The index is merged in as given: bits above 18 of it reach the flags.
MX_BUILTIN(F_TileSetIndex) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 2, "tile_set_index")) return;
  // For example, word 0x10000003 with index 7 answers 0x10000007.
  LayerResultReal(result,
                  Signed((Word(args) & ~TILE_INDEX_MASK) | static_cast<uint32_t>(QJGetInt32(args, 1))));
}

MX_BUILTIN(F_TileSetFlip) { SetFlag(result, argc, args, "tile_set_flip", TILE_FLIP); }
MX_BUILTIN(F_TileSetMirror) { SetFlag(result, argc, args, "tile_set_mirror", TILE_MIRROR); }
MX_BUILTIN(F_TileSetRotate) { SetFlag(result, argc, args, "tile_set_rotate", TILE_ROTATE); }

MX_BUILTIN(F_TilemapTileGetEmpty) {
  GetPart(result, argc, args, "tilemap_tile_get_empty",
          [](uint32_t w) { return (w & TILE_INDEX_MASK) == 0 ? 1.0 : 0.0; });
}
MX_BUILTIN(F_TilemapTileGetIndex) {
  GetPart(result, argc, args, "tilemap_tile_get_index",
          [](uint32_t w) { return double(w & TILE_INDEX_MASK); });
}
MX_BUILTIN(F_TilemapTileGetFlip) {
  GetPart(result, argc, args, "tilemap_tile_get_flip",
          [](uint32_t w) { return (w & TILE_FLIP) != 0 ? 1.0 : 0.0; });
}
MX_BUILTIN(F_TilemapTileGetMirror) {
  GetPart(result, argc, args, "tilemap_tile_get_mirror",
          [](uint32_t w) { return (w & TILE_MIRROR) != 0 ? 1.0 : 0.0; });
}
MX_BUILTIN(F_TilemapTileGetRotate) {
  GetPart(result, argc, args, "tilemap_tile_get_rotate",
          [](uint32_t w) { return (w & TILE_ROTATE) != 0 ? 1.0 : 0.0; });
}
