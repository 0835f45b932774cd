// Script functions on sprite elements and tile elements: finding, making, removing, and each field.
#include "room/layer_element_functions.h"

#include "core/argument_getters.h"
#include "core/console.h"
#include "core/float_to_int.h"
#include "room/layer_function_args.h"
#include "room/layer_manager.h"
#include "room/room.h"

namespace {
// The element of argument 0 when it is of kind E, else null.
template <typename E>
E* ElementOfKind(RValue* args, int32_t kind) {
  // The kind is compared with the element's m_type, so an element of another kind yields null just
  // like an unknown id, and the calling handler then does nothing.
  CLayerElementBase* e = ElementArgument(LayerFunctionRoom(), args, 0);
  return e != nullptr && e->m_type == kind ? static_cast<E*>(e) : nullptr;
}
CLayerSpriteElement* SpriteArgument(RValue* args) {
  return ElementOfKind<CLayerSpriteElement>(args, eLayerElementType_Sprite);
}
CLayerTileElement* TileArgument(RValue* args) {
  return ElementOfKind<CLayerTileElement>(args, eLayerElementType_Tile);
}

// Adds a new element to a layer of the room acted on; when that room is running its runtime data counts as
// built. The element's id, or -1 (the element goes back to its pool) without the layer.
int AddToLayerArgument(RValue* args, CLayerElementBase* element, const char* notFound) {
  // Callers take the element from the pool and fill it before this runs, so a missing layer has to
  // hand it back here rather than leave it outside both the pool and any layer.
  CRoom* room = LayerFunctionRoom();
  CLayer* layer = LayerArgument(room, args, 0);
  if (layer == nullptr) {
    dbg_csol->Output("%s", notFound);
    CLayerManager::ReturnElementToPool(element);
    return -1;
  }
  // The id LayerAddNewElement returns is the script's result.
  return LayerAddNewElement(room, layer, element);
}

// 1 when the element of id argument 1 on the layer of argument 0 is of `kind`.
void ExistsOnLayer(RValue& result, RValue* args, int32_t kind) {
  // The layer found from argument 0 is passed on as is, null included.
  LayerResultExists(result, LayerArgument(LayerFunctionRoom(), args, 0), args, 1, kind);
}
}  // namespace

// Field handlers: the name the count report gives, the field, and for getters the not-found value.
#define MX_SPRITE_SET(handler, name, field)                                               \
  MX_BUILTIN(handler) {                                                                   \
    LayerSetField(result, argc, args, name, SpriteArgument, &CLayerSpriteElement::field); \
  }
// Getters pass their not-found value on for a missing or non-sprite element.
#define MX_SPRITE_GET(handler, name, field, notFound)                                               \
  MX_BUILTIN(handler) {                                                                             \
    LayerGetField(result, argc, args, name, SpriteArgument, &CLayerSpriteElement::field, notFound); \
  }
#define MX_TILE_SET(handler, name, field) \
  MX_BUILTIN(handler) { LayerSetField(result, argc, args, name, TileArgument, &CLayerTileElement::field); }
#define MX_TILE_GET(handler, name, field, notFound)                                             \
  MX_BUILTIN(handler) {                                                                         \
    LayerGetField(result, argc, args, name, TileArgument, &CLayerTileElement::field, notFound); \
  }

// clang-format off
MX_BUILTIN(F_LayerSpriteGetID) {
  // Unlike the background lookup, the name comes from argument 1, and the layer found from
  // argument 0 is passed on as is.
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 2, "layer_sprite_get_id")) return;
  CLayer* layer = LayerArgument(LayerFunctionRoom(), args, 0);
  LayerResultIdByName(result, layer, QJGetString(args, 1), eLayerElementType_Sprite);
}

MX_BUILTIN(F_LayerSpriteExists) {
  // 0 stays the answer for a wrong count.
  LayerResultReal(result, 0.0);
  if (!LayerArgumentCount(argc, 2, "layer_sprite_exists")) return;
  ExistsOnLayer(result, args, eLayerElementType_Sprite);
}

MX_BUILTIN(F_LayerSpriteCreate) {
  LayerResultReal(result, -1.0);
  // Four arguments: layer, x, y, sprite.
  if (!LayerArgumentCount(argc, 4, "layer_sprite_create")) return;
  // The element is taken and filled before the layer is looked up; AddToLayerArgument returns it
  // to the pool when the layer is missing.
  CLayerSpriteElement* e = CLayerManager::GetNewSpriteElement();
  e->m_x = QJGetFloat(args, 1);
  e->m_y = QJGetFloat(args, 2);
  e->m_sprite = QJGetInt32(args, 3);
  LayerResultReal(
      result, AddToLayerArgument(args, e,
                                 "layer_sprite_create() - could not find specified layer in current room\n"));
}

// Shares LayerDestroyElement with the tile and background destroyers.
MX_BUILTIN(F_LayerSpriteDestroy) { LayerDestroyElement(result, argc, args, "layer_sprite_destroy"); }

// Each setter writes its argument into the named field of a sprite element; layer_sprite_change
// replaces the sprite itself, not the frame in m_imageIndex.
MX_SPRITE_SET(F_LayerSpriteChange, "layer_sprite_change", m_sprite)
MX_SPRITE_SET(F_LayerSpriteIndex, "layer_sprite_index", m_imageIndex)
MX_SPRITE_SET(F_LayerSpriteSpeed, "layer_sprite_speed", m_imageSpeed)
MX_SPRITE_SET(F_LayerSpriteXScale, "layer_sprite_xscale", m_imageScaleX)
MX_SPRITE_SET(F_LayerSpriteYScale, "layer_sprite_yscale", m_imageScaleY)
MX_SPRITE_SET(F_LayerSpriteAngle, "layer_sprite_angle", m_imageAngle)
MX_SPRITE_SET(F_LayerSpriteBlend, "layer_sprite_blend", m_imageBlend)
MX_SPRITE_SET(F_LayerSpriteAlpha, "layer_sprite_alpha", m_imageAlpha)
MX_SPRITE_SET(F_LayerSpriteX, "layer_sprite_x", m_x)
MX_SPRITE_SET(F_LayerSpriteY, "layer_sprite_y", m_y)

MX_SPRITE_GET(F_LayerSpriteGetSprite, "layer_sprite_get_sprite", m_sprite, -1.0)
MX_SPRITE_GET(F_LayerSpriteGetIndex, "layer_sprite_get_index", m_imageIndex, -1.0)
MX_SPRITE_GET(F_LayerSpriteGetSpeed, "layer_sprite_get_speed", m_imageSpeed, 0.0)
MX_SPRITE_GET(F_LayerSpriteGetXScale, "layer_sprite_get_xscale", m_imageScaleX, 1.0)
MX_SPRITE_GET(F_LayerSpriteGetYScale, "layer_sprite_get_yscale", m_imageScaleY, 1.0)
MX_SPRITE_GET(F_LayerSpriteGetAngle, "layer_sprite_get_angle", m_imageAngle, 0.0)
MX_SPRITE_GET(F_LayerSpriteGetBlend, "layer_sprite_get_blend", m_imageBlend, 0.0)
MX_SPRITE_GET(F_LayerSpriteGetAlpha, "layer_sprite_get_alpha", m_imageAlpha, 0.0)
MX_SPRITE_GET(F_LayerSpriteGetX, "layer_sprite_get_x", m_x, 0.0)
MX_SPRITE_GET(F_LayerSpriteGetY, "layer_sprite_get_y", m_y, 0.0)

MX_BUILTIN(F_LayerTileExists) {
  LayerResultReal(result, 0.0);
  // With one argument any element kind counts, so a sprite element's id also gives 1; with two,
  // the element has to be a tile on the given layer.
  if (argc == 1) {
    CLayerElementBase* e = ElementArgument(LayerFunctionRoom(), args, 0);
    if (e != nullptr) LayerResultReal(result, 1.0);
  } else if (argc == 2) {
    ExistsOnLayer(result, args, eLayerElementType_Tile);
  } else {
    // Any other count is only reported, and the result stays 0.
    LayerArgumentCount(argc, 1, "layer_tile_exists", "takes one or two parameters");
  }
}

MX_BUILTIN(F_LayerTileCreate) {
  LayerResultReal(result, -1.0);
  // Eight arguments: layer, x, y, tile source index, then the region's left, top, width and
  // height, in the order layer_tile_region takes and layer_tile_get_region returns.
  if (!LayerArgumentCount(argc, 8, "layer_tile_create")) return;
  CLayerTileElement* e = CLayerManager::GetNewTileElement();
  e->m_x = QJGetFloat(args, 1);
  e->m_y = QJGetFloat(args, 2);
  e->m_index = QJGetInt32(args, 3);
  e->m_xo = QJGetInt32(args, 4);
  e->m_yo = QJGetInt32(args, 5);
  e->m_w = QJGetInt32(args, 6);
  e->m_h = QJGetInt32(args, 7);
  e->m_visible = true;
  LayerResultReal(
      result,
      AddToLayerArgument(args, e, "layer_tile_create() - could not find specified layer in current room\n"));
}

MX_BUILTIN(F_LayerTileDestroy) { LayerDestroyElement(result, argc, args, "layer_tile_destroy"); }

// The tile setters and getters name themselves in double quotes when the count is wrong.
MX_TILE_SET(F_LayerTileChange, "\"layer_tile_change\"", m_index)
MX_TILE_SET(F_LayerTileXScale, "\"layer_tile_xscale\"", m_imageScaleX)
MX_TILE_SET(F_LayerTileYScale, "\"layer_tile_yscale\"", m_imageScaleY)
MX_TILE_SET(F_LayerTileAlpha, "\"layer_tile_alpha\"", m_imageAlpha)
MX_TILE_SET(F_LayerTileX, "\"layer_tile_x\"", m_x)
MX_TILE_SET(F_LayerTileY, "\"layer_tile_y\"", m_y)

// The colour and the flag are read in single precision: colours above 2^24 may lose their lowest bits.
MX_BUILTIN(F_LayerTileBlend) {
  // This setter keeps -1 as the result whatever happens.
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 2, "\"layer_tile_blend\"")) return;
  // Going through a 64-bit integer before the unsigned cast keeps colours from 2^31 up out of a
  // narrowing int32 conversion; e.g. 16777215 (0xFFFFFF) is exact in a float and stored unchanged.
  if (CLayerTileElement* e = TileArgument(args))
    e->m_imageBlend = static_cast<uint32_t>(DoubleToInt64(static_cast<double>(QJGetFloat(args, 1))));
}
MX_BUILTIN(F_LayerTileVisible) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 2, "\"layer_tile_visible\"")) return;
  // Any nonzero value shows the tile, e.g. 0.5 as well as 1.
  if (CLayerTileElement* e = TileArgument(args)) e->m_visible = QJGetFloat(args, 1) != 0.0f;
}

// Five arguments: the tile, then the left, top, width and height of its source region.
MX_BUILTIN(F_LayerTileRegion) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 5, "layer_tile_region")) return;
  CLayerTileElement* e = TileArgument(args);
  // A missing or non-tile element leaves the region unchanged and the result -1.
  if (e == nullptr) return;
  e->m_xo = QJGetInt32(args, 1);
  e->m_yo = QJGetInt32(args, 2);
  e->m_w = QJGetInt32(args, 3);
  e->m_h = QJGetInt32(args, 4);
}

// layer_tile_get_sprite reads m_index, the field layer_tile_change writes.
MX_TILE_GET(F_LayerTileGetSprite, "\"layer_tile_get_sprite\"", m_index, -1.0)
MX_TILE_GET(F_LayerTileGetXScale, "\"layer_tile_get_xscale\"", m_imageScaleX, 1.0)
MX_TILE_GET(F_LayerTileGetYScale, "\"layer_tile_get_yscale\"", m_imageScaleY, 1.0)
MX_TILE_GET(F_LayerTileGetBlend, "\"layer_tile_get_blend\"", m_imageBlend, 0.0)
MX_TILE_GET(F_LayerTileGetAlpha, "\"layer_tile_get_alpha\"", m_imageAlpha, 0.0)
MX_TILE_GET(F_LayerTileGetX, "\"layer_tile_get_x\"", m_x, 0.0)
MX_TILE_GET(F_LayerTileGetY, "\"layer_tile_get_y\"", m_y, 0.0)
MX_TILE_GET(F_LayerTileGetVisible, "\"layer_tile_get_visible\"", m_visible, 0.0)

MX_BUILTIN(F_LayerTileGetRegion) {
  // -1 stays the result unless a tile element is found.
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 1, "layer_tile_get_region")) return;
  if (CLayerTileElement* e = TileArgument(args)) {
    // Same order as layer_tile_region takes them, so a script can pass the array's entries back
    // one by one.
    const int32_t region[] = {e->m_xo, e->m_yo, e->m_w, e->m_h};
    LayerResultArray(result, region, 4);
  }
}
// clang-format on
