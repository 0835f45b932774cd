// The legacy tile functions on the current room's tile list. Without a current room (before the first room
// starts, after the game ends) they act as on a room without tiles.
#include "room/legacy_tile_functions.h"

#include <vector>

#include "code/error.h"
#include "core/argument_getters.h"
#include "resource/background.h"
#include "room/layer_function_args.h"
#include "room/room.h"

namespace {
// The current room's tile named by argument 0, or null after "Tile does not exist.".
RTile* TileArgument(RValue* args) {
  // A null Run_Room yields -1, so a missing room takes the same error path as an unknown id. The
  // pointer returned points into m_Tiles.items, so setters change the listed tile in place.
  const int index = Run_Room != nullptr ? Run_Room->FindTile(QJGetInt32(args, 0)) : -1;
  if (index >= 0) return &Run_Room->m_Tiles.items[index];
  Error_Show_Action("Tile does not exist.", false);
  return nullptr;
}

// The getters answer 0 for a missing tile.
template <typename T>
void GetField(RValue& result, RValue* args, T RTile::*field) {
  // The error is already shown when this yields null, and the script still gets 0.0. The
  // static_cast maps each field type to a double: visible becomes 1.0 or 0.0.
  RTile* tile = TileArgument(args);
  LayerResultReal(result, tile != nullptr ? static_cast<double>(tile->*field) : 0.0);
}
// The setters leave the result as the caller made it.
template <typename T>
void SetField(RValue* args, T RTile::*field) {
  // T, taken from the member pointer, picks how LayerReadArgument reads argument 1 into the field.
  // For a missing tile, only the error is shown and no argument is read.
  if (RTile* tile = TileArgument(args)) LayerReadArgument(args, 1, tile->*field);
}

// The ids of the current room's tiles that pass `keep`, in list order.
template <typename F>
void IdArray(RValue& result, F keep) {
  // The ids are gathered first so that LayerResultArray receives one contiguous block and its
  // length. When no tile passes, the length is 0. Run_Room is dereferenced without a check, so
  // callers test HasTiles first.
  std::vector<int32_t> ids;
  for (int i = 0; i < Run_Room->m_Tiles.count; ++i)
    if (keep(Run_Room->m_Tiles.items[i])) ids.push_back(Run_Room->m_Tiles.items[i].id);
  LayerResultArray(result, ids.data(), static_cast<int>(ids.size()));
}

// This guards every IdArray call. Without it, a null Run_Room would be dereferenced.
bool HasTiles() { return Run_Room != nullptr && Run_Room->m_Tiles.count > 0; }
}  // namespace

// Each getter passes only a member pointer to GetField. For example, tile_get_left reads xo and
// tile_get_top reads yo.
MX_BUILTIN(F_TileGetX) { GetField(result, args, &RTile::x); }
MX_BUILTIN(F_TileGetY) { GetField(result, args, &RTile::y); }
MX_BUILTIN(F_TileGetLeft) { GetField(result, args, &RTile::xo); }
MX_BUILTIN(F_TileGetTop) { GetField(result, args, &RTile::yo); }
MX_BUILTIN(F_TileGetWidth) { GetField(result, args, &RTile::w); }
MX_BUILTIN(F_TileGetHeight) { GetField(result, args, &RTile::h); }
MX_BUILTIN(F_TileGetDepth) { GetField(result, args, &RTile::depth); }
MX_BUILTIN(F_TileGetVisible) { GetField(result, args, &RTile::visible); }
MX_BUILTIN(F_TileGetXscale) { GetField(result, args, &RTile::xscale); }
MX_BUILTIN(F_TileGetYscale) { GetField(result, args, &RTile::yscale); }
MX_BUILTIN(F_TileGetBlend) { GetField(result, args, &RTile::blend); }
MX_BUILTIN(F_TileGetAlpha) { GetField(result, args, &RTile::alpha); }
// The background a tile draws from is held in its index field.
MX_BUILTIN(F_TileGetBackground) { GetField(result, args, &RTile::index); }

MX_BUILTIN(F_TileSetVisible) { SetField(args, &RTile::visible); }
MX_BUILTIN(F_TileSetBackground) { SetField(args, &RTile::index); }
MX_BUILTIN(F_TileSetDepth) { SetField(args, &RTile::depth); }  // the list is not re-sorted here
MX_BUILTIN(F_TileSetBlend) { SetField(args, &RTile::blend); }
MX_BUILTIN(F_TileSetAlpha) { SetField(args, &RTile::alpha); }
// Arguments 1 to 4 go, in that order, to xo, yo, w and h. This matches the 5-argument
// registration, where argument 0 is the id.
MX_BUILTIN(F_TileSetRegion) {
  if (RTile* tile = TileArgument(args)) {
    LayerReadArgument(args, 1, tile->xo);
    LayerReadArgument(args, 2, tile->yo);
    LayerReadArgument(args, 3, tile->w);
    LayerReadArgument(args, 4, tile->h);
  }
}
MX_BUILTIN(F_TileSetPosition) {
  if (RTile* tile = TileArgument(args)) {
    LayerReadArgument(args, 1, tile->x);
    LayerReadArgument(args, 2, tile->y);
  }
}
MX_BUILTIN(F_TileSetScale) {
  if (RTile* tile = TileArgument(args)) {
    LayerReadArgument(args, 1, tile->xscale);
    LayerReadArgument(args, 2, tile->yscale);
  }
}

// With no room the count is 0, which matches the treatment as a room without tiles.
MX_BUILTIN(F_TileCount) { LayerResultReal(result, Run_Room != nullptr ? Run_Room->m_Tiles.count : 0); }

// The argument is a position in the list, not an id. Out of range gives -1 and no error: with 3
// tiles, n = 3 yields -1.
MX_BUILTIN(F_TileGetID) {
  const int n = QJGetInt32(args, 0);
  const bool inside = Run_Room != nullptr && n >= 0 && n < Run_Room->m_Tiles.count;
  LayerResultReal(result, inside ? Run_Room->m_Tiles.items[n].id : -1);
}

MX_BUILTIN(F_TileGetIDs) {
  // With no room or no tiles this returns before the argument check, so the result stays as the
  // caller made it and no array is returned.
  if (!HasTiles()) return;
  if (argc != 0) {
    Error_Show_Action("Incorrect argument count", false);
    return;
  }
  IdArray(result, [](const RTile&) { return true; });
}

MX_BUILTIN(F_TileGetIDsAtDepth) {
  if (!HasTiles()) return;
  const float depth = QJGetFloat(args, 0);
  // Depths are compared with exact float equality: 1000 matches only tiles whose depth is exactly
  // 1000.0f.
  IdArray(result, [depth](const RTile& t) { return t.depth == depth; });
}

MX_BUILTIN(F_TileAdd) {
  // The background is checked before the room. A bad background shows an error and returns -1 even
  // when no room is running, while a missing room returns -1 silently.
  if (!Background_Exists(QJGetInt32(args, 0))) {
    Error_Show_Action("Background does not exist.", false);
    LayerResultReal(result, -1.0);
    return;
  }
  if (Run_Room == nullptr) return LayerResultReal(result, -1.0);
  // Argument 0 is the background, 1 to 4 the region, 5 and 6 the position, and 7 the depth. Fields
  // not set here keep what RTile's construction gives them.
  RTile tile;
  tile.x = QJGetFloat(args, 5);
  tile.y = QJGetFloat(args, 6);
  tile.index = QJGetInt32(args, 0);
  tile.xo = QJGetInt32(args, 1);
  tile.yo = QJGetInt32(args, 2);
  tile.w = QJGetInt32(args, 3);
  tile.h = QJGetInt32(args, 4);
  tile.depth = QJGetFloat(args, 7);
  const int index = Run_Room->AddTile(&tile);
  // The id is read back from the listed entry at the returned index, because no id is set on the
  // local tile.
  LayerResultReal(result, index >= 0 ? Run_Room->m_Tiles.items[index].id : -1.0);
}

MX_BUILTIN(F_TileExists) {
  // Unlike tile_delete, this shows no error for a missing tile or room.
  const bool found = Run_Room != nullptr && Run_Room->FindTile(QJGetInt32(args, 0)) >= 0;
  LayerResultReal(result, found ? 1.0 : 0.0);
}

MX_BUILTIN(F_TileDelete) {
  const int index = Run_Room != nullptr ? Run_Room->FindTile(QJGetInt32(args, 0)) : -1;
  if (index < 0) return Error_Show_Action("Tile does not exist.", false);
  Run_Room->DeleteTile(index);
}

// Each layer function works on every tile of one depth. Without a room these functions do nothing
// and show no error.
MX_BUILTIN(F_TileLayerHide) {
  if (Run_Room != nullptr) Run_Room->HideTilesDepth(QJGetFloat(args, 0));
}
MX_BUILTIN(F_TileLayerShow) {
  if (Run_Room != nullptr) Run_Room->ShowTilesDepth(QJGetFloat(args, 0));
}
MX_BUILTIN(F_TileLayerDelete) {
  if (Run_Room != nullptr) Run_Room->DeleteTilesDepth(QJGetFloat(args, 0));
}
MX_BUILTIN(F_TileLayerShift) {
  if (Run_Room != nullptr)
    Run_Room->ShiftTilesDepth(QJGetFloat(args, 0), QJGetFloat(args, 1), QJGetFloat(args, 2));
}
// The result is the id of the tile that FindTileAtDepth picks for (x, y) at that depth, or -1 when
// there is none or no room.
MX_BUILTIN(F_TileLayerFind) {
  const int index = Run_Room != nullptr ? Run_Room->FindTileAtDepth(QJGetFloat(args, 0), QJGetFloat(args, 1),
                                                                    QJGetFloat(args, 2))
                                        : -1;
  LayerResultReal(result, index >= 0 ? Run_Room->m_Tiles.items[index].id : -1);
}
MX_BUILTIN(F_TileLayerDeleteAt) {
  if (Run_Room != nullptr)
    Run_Room->DeleteTilesAtDepth(QJGetFloat(args, 0), QJGetFloat(args, 1), QJGetFloat(args, 2));
}
MX_BUILTIN(F_TileLayerDepth) {
  // Argument 0 is the current depth and argument 1 the new depth given to the matching tiles.
  if (Run_Room != nullptr) Run_Room->ChangeTilesDepth(QJGetFloat(args, 0), QJGetFloat(args, 1));
}

// Counts and flags as the drawing family registers them (flag 1 only for tile_set_blend).
const BuiltinRegistration g_LegacyTileFunctionRows[LEGACY_TILE_FUNCTION_COUNT] = {
    {"tile_get_x", F_TileGetX, 1, false},
    {"tile_get_y", F_TileGetY, 1, false},
    {"tile_get_left", F_TileGetLeft, 1, false},
    {"tile_get_top", F_TileGetTop, 1, false},
    {"tile_get_width", F_TileGetWidth, 1, false},
    {"tile_get_height", F_TileGetHeight, 1, false},
    {"tile_get_depth", F_TileGetDepth, 1, false},
    {"tile_get_visible", F_TileGetVisible, 1, false},
    {"tile_get_xscale", F_TileGetXscale, 1, false},
    {"tile_get_yscale", F_TileGetYscale, 1, false},
    {"tile_get_blend", F_TileGetBlend, 1, false},
    {"tile_get_alpha", F_TileGetAlpha, 1, false},
    {"tile_get_background", F_TileGetBackground, 1, false},
    {"tile_set_visible", F_TileSetVisible, 2, false},
    {"tile_set_background", F_TileSetBackground, 2, false},
    {"tile_set_region", F_TileSetRegion, 5, false},
    {"tile_set_position", F_TileSetPosition, 3, false},
    {"tile_set_depth", F_TileSetDepth, 2, false},
    {"tile_set_scale", F_TileSetScale, 3, false},
    {"tile_set_blend", F_TileSetBlend, 2, true},
    {"tile_set_alpha", F_TileSetAlpha, 2, false},
    {"tile_get_count", F_TileCount, 0, false},
    {"tile_get_id", F_TileGetID, 1, false},
    {"tile_get_ids", F_TileGetIDs, 0, false},
    {"tile_get_ids_at_depth", F_TileGetIDsAtDepth, 1, false},
    {"tile_add", F_TileAdd, 8, false},
    {"tile_exists", F_TileExists, 1, false},
    {"tile_delete", F_TileDelete, 1, false},
    {"tile_layer_hide", F_TileLayerHide, 1, false},
    {"tile_layer_show", F_TileLayerShow, 1, false},
    {"tile_layer_delete", F_TileLayerDelete, 1, false},
    {"tile_layer_shift", F_TileLayerShift, 3, false},
    {"tile_layer_find", F_TileLayerFind, 3, false},
    {"tile_layer_delete_at", F_TileLayerDeleteAt, 3, false},
    {"tile_layer_depth", F_TileLayerDepth, 2, false},
};
