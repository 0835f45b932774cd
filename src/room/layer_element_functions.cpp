// Script functions on sprite elements and tile elements: finding, making, removing, and each field.
#include "room/layer_element_functions.h"

#include <strings.h>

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
  CLayerElementBase* e = ElementArgument(LayerFunctionRoom(), args, 0);
  return e != nullptr && e->m_type == kind ? static_cast<E*>(e) : nullptr;
}
CLayerSpriteElement* SpriteArgument(RValue* args) {
  return ElementOfKind<CLayerSpriteElement>(args, eLayerElementType_Sprite);
}
CLayerTileElement* TileArgument(RValue* args) {
  return ElementOfKind<CLayerTileElement>(args, eLayerElementType_Tile);
}

// How argument 1 is read into a field, and a field into a result.
void Read(RValue* args, float& field) { field = QJGetFloat(args, 1); }
void Read(RValue* args, int32_t& field) { field = QJGetInt32(args, 1); }
void Read(RValue* args, uint32_t& field) { field = static_cast<uint32_t>(QJGetInt32(args, 1)); }
double Value(float field) { return field; }
double Value(int32_t field) { return field; }
double Value(uint32_t field) { return field; }
double Value(bool field) { return field ? 1.0 : 0.0; }

// Setters answer -1 whatever happens; getters answer -1 for a wrong count, else the field or `notFound`.
template <typename E, typename T>
void SetField(RValue& result, int argc, RValue* args, const char* function, E* (*find)(RValue*),
              T E::*field) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 2, function)) return;
  if (E* e = find(args)) Read(args, e->*field);
}
template <typename E, typename T>
void GetField(RValue& result, int argc, RValue* args, const char* function, E* (*find)(RValue*), T E::*field,
              double notFound) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 1, function)) return;
  E* e = find(args);
  LayerResultReal(result, e != nullptr ? Value(e->*field) : notFound);
}

// Adds a new element to a layer of the room acted on; when that room is running its runtime data counts as
// built. The element's id, or -1 (the element goes back to its pool) without the layer.
int AddToLayerArgument(RValue* args, CLayerElementBase* element, const char* notFound) {
  CRoom* room = LayerFunctionRoom();
  CLayer* layer = LayerArgument(room, args, 0);
  if (layer == nullptr) {
    dbg_csol->Output("%s", notFound);
    CLayerManager::ReturnElementToPool(element);
    return -1;
  }
  element->m_id = CLayerManager::m_CurrentElementID++;
  CLayerManager::AddElementToLayer(room, layer, element, false);
  if (room == Run_Room && !element->m_bRuntimeDataInitialised)
    CLayerManager::BuildElementRuntimeData(room, layer, element);
  return element->m_id;
}

// layer_sprite_destroy and layer_tile_destroy: the element of that id, of any kind, and its emptied dynamic
// layer.
void DestroyElement(RValue& result, int argc, RValue* args, const char* function) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 1, function)) return;
  if (CRoom* room = LayerFunctionRoom()) CLayerManager::RemoveElement(room, QJGetInt32(args, 0), true, false);
}

// 1 when the first element of the layer (argument 0) with id argument 1 is of `kind`.
void ExistsOnLayer(RValue& result, RValue* args, int32_t kind) {
  CLayer* layer = LayerArgument(LayerFunctionRoom(), args, 0);
  CLayerElementBase* e = CLayerManager::GetElementFromID(layer, QJGetInt32(args, 1));
  if (e != nullptr && e->m_type == kind) LayerResultReal(result, 1.0);
}
}  // namespace

MX_BUILTIN(F_LayerSpriteGetID) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 2, "layer_sprite_get_id")) return;
  CLayer* layer = LayerArgument(LayerFunctionRoom(), args, 0);
  const char* name = QJGetString(args, 1);
  if (layer == nullptr || name == nullptr) return;
  for (CLayerElementBase* e = layer->m_elements.m_pFirst; e != nullptr; e = e->m_pNext) {
    if (e->m_pName == nullptr || strcasecmp(e->m_pName, name) != 0) continue;
    if (e->m_type == eLayerElementType_Sprite) LayerResultReal(result, e->m_id);
    return;
  }
}

MX_BUILTIN(F_LayerSpriteExists) {
  LayerResultReal(result, 0.0);
  if (!LayerArgumentCount(argc, 2, "layer_sprite_exists")) return;
  ExistsOnLayer(result, args, eLayerElementType_Sprite);
}

MX_BUILTIN(F_LayerSpriteCreate) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 4, "layer_sprite_create")) return;
  CLayerSpriteElement* e = CLayerManager::GetNewSpriteElement();
  e->m_x = QJGetFloat(args, 1);
  e->m_y = QJGetFloat(args, 2);
  e->m_sprite = QJGetInt32(args, 3);
  LayerResultReal(
      result, AddToLayerArgument(args, e,
                                 "layer_sprite_create() - could not find specified layer in current room\n"));
}

MX_BUILTIN(F_LayerSpriteDestroy) { DestroyElement(result, argc, args, "layer_sprite_destroy"); }

MX_BUILTIN(F_LayerSpriteChange) {
  SetField(result, argc, args, "layer_sprite_change", SpriteArgument, &CLayerSpriteElement::m_sprite);
}
MX_BUILTIN(F_LayerSpriteIndex) {
  SetField(result, argc, args, "layer_sprite_index", SpriteArgument, &CLayerSpriteElement::m_imageIndex);
}
MX_BUILTIN(F_LayerSpriteSpeed) {
  SetField(result, argc, args, "layer_sprite_speed", SpriteArgument, &CLayerSpriteElement::m_imageSpeed);
}
MX_BUILTIN(F_LayerSpriteXScale) {
  SetField(result, argc, args, "layer_sprite_xscale", SpriteArgument, &CLayerSpriteElement::m_imageScaleX);
}
MX_BUILTIN(F_LayerSpriteYScale) {
  SetField(result, argc, args, "layer_sprite_yscale", SpriteArgument, &CLayerSpriteElement::m_imageScaleY);
}
MX_BUILTIN(F_LayerSpriteAngle) {
  SetField(result, argc, args, "layer_sprite_angle", SpriteArgument, &CLayerSpriteElement::m_imageAngle);
}
MX_BUILTIN(F_LayerSpriteBlend) {
  SetField(result, argc, args, "layer_sprite_blend", SpriteArgument, &CLayerSpriteElement::m_imageBlend);
}
MX_BUILTIN(F_LayerSpriteAlpha) {
  SetField(result, argc, args, "layer_sprite_alpha", SpriteArgument, &CLayerSpriteElement::m_imageAlpha);
}
MX_BUILTIN(F_LayerSpriteX) {
  SetField(result, argc, args, "layer_sprite_x", SpriteArgument, &CLayerSpriteElement::m_x);
}
MX_BUILTIN(F_LayerSpriteY) {
  SetField(result, argc, args, "layer_sprite_y", SpriteArgument, &CLayerSpriteElement::m_y);
}

MX_BUILTIN(F_LayerSpriteGetSprite) {
  GetField(result, argc, args, "layer_sprite_get_sprite", SpriteArgument, &CLayerSpriteElement::m_sprite,
           -1.0);
}
MX_BUILTIN(F_LayerSpriteGetIndex) {
  GetField(result, argc, args, "layer_sprite_get_index", SpriteArgument, &CLayerSpriteElement::m_imageIndex,
           -1.0);
}
MX_BUILTIN(F_LayerSpriteGetSpeed) {
  GetField(result, argc, args, "layer_sprite_get_speed", SpriteArgument, &CLayerSpriteElement::m_imageSpeed,
           0.0);
}
MX_BUILTIN(F_LayerSpriteGetXScale) {
  GetField(result, argc, args, "layer_sprite_get_xscale", SpriteArgument, &CLayerSpriteElement::m_imageScaleX,
           1.0);
}
MX_BUILTIN(F_LayerSpriteGetYScale) {
  GetField(result, argc, args, "layer_sprite_get_yscale", SpriteArgument, &CLayerSpriteElement::m_imageScaleY,
           1.0);
}
MX_BUILTIN(F_LayerSpriteGetAngle) {
  GetField(result, argc, args, "layer_sprite_get_angle", SpriteArgument, &CLayerSpriteElement::m_imageAngle,
           0.0);
}
MX_BUILTIN(F_LayerSpriteGetBlend) {
  GetField(result, argc, args, "layer_sprite_get_blend", SpriteArgument, &CLayerSpriteElement::m_imageBlend,
           0.0);
}
MX_BUILTIN(F_LayerSpriteGetAlpha) {
  GetField(result, argc, args, "layer_sprite_get_alpha", SpriteArgument, &CLayerSpriteElement::m_imageAlpha,
           0.0);
}
MX_BUILTIN(F_LayerSpriteGetX) {
  GetField(result, argc, args, "layer_sprite_get_x", SpriteArgument, &CLayerSpriteElement::m_x, 0.0);
}
MX_BUILTIN(F_LayerSpriteGetY) {
  GetField(result, argc, args, "layer_sprite_get_y", SpriteArgument, &CLayerSpriteElement::m_y, 0.0);
}

MX_BUILTIN(F_LayerTileExists) {
  LayerResultReal(result, 0.0);
  if (argc == 1) {
    CLayerElementBase* e = ElementArgument(LayerFunctionRoom(), args, 0);
    if (e != nullptr) LayerResultReal(result, 1.0);
  } else if (argc == 2) {
    ExistsOnLayer(result, args, eLayerElementType_Tile);
  } else {
    LayerArgumentCount(argc, 1, "layer_tile_exists", "takes one or two parameters");
  }
}

MX_BUILTIN(F_LayerTileCreate) {
  LayerResultReal(result, -1.0);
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

MX_BUILTIN(F_LayerTileDestroy) { DestroyElement(result, argc, args, "layer_tile_destroy"); }

// The tile setters and getters name themselves in double quotes when the count is wrong.
MX_BUILTIN(F_LayerTileChange) {
  SetField(result, argc, args, "\"layer_tile_change\"", TileArgument, &CLayerTileElement::m_index);
}
MX_BUILTIN(F_LayerTileXScale) {
  SetField(result, argc, args, "\"layer_tile_xscale\"", TileArgument, &CLayerTileElement::m_imageScaleX);
}
MX_BUILTIN(F_LayerTileYScale) {
  SetField(result, argc, args, "\"layer_tile_yscale\"", TileArgument, &CLayerTileElement::m_imageScaleY);
}
MX_BUILTIN(F_LayerTileAlpha) {
  SetField(result, argc, args, "\"layer_tile_alpha\"", TileArgument, &CLayerTileElement::m_imageAlpha);
}
MX_BUILTIN(F_LayerTileX) {
  SetField(result, argc, args, "\"layer_tile_x\"", TileArgument, &CLayerTileElement::m_x);
}
MX_BUILTIN(F_LayerTileY) {
  SetField(result, argc, args, "\"layer_tile_y\"", TileArgument, &CLayerTileElement::m_y);
}

// The colour and the flag are read in single precision: colours above 2^24 may lose their lowest bits.
MX_BUILTIN(F_LayerTileBlend) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 2, "\"layer_tile_blend\"")) return;
  if (CLayerTileElement* e = TileArgument(args))
    e->m_imageBlend = static_cast<uint32_t>(DoubleToInt64(static_cast<double>(QJGetFloat(args, 1))));
}
MX_BUILTIN(F_LayerTileVisible) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 2, "\"layer_tile_visible\"")) return;
  if (CLayerTileElement* e = TileArgument(args)) e->m_visible = QJGetFloat(args, 1) != 0.0f;
}

MX_BUILTIN(F_LayerTileRegion) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 5, "layer_tile_region")) return;
  CLayerTileElement* e = TileArgument(args);
  if (e == nullptr) return;
  e->m_xo = QJGetInt32(args, 1);
  e->m_yo = QJGetInt32(args, 2);
  e->m_w = QJGetInt32(args, 3);
  e->m_h = QJGetInt32(args, 4);
}

MX_BUILTIN(F_LayerTileGetSprite) {
  GetField(result, argc, args, "\"layer_tile_get_sprite\"", TileArgument, &CLayerTileElement::m_index, -1.0);
}
MX_BUILTIN(F_LayerTileGetXScale) {
  GetField(result, argc, args, "\"layer_tile_get_xscale\"", TileArgument, &CLayerTileElement::m_imageScaleX,
           1.0);
}
MX_BUILTIN(F_LayerTileGetYScale) {
  GetField(result, argc, args, "\"layer_tile_get_yscale\"", TileArgument, &CLayerTileElement::m_imageScaleY,
           1.0);
}
MX_BUILTIN(F_LayerTileGetBlend) {
  GetField(result, argc, args, "\"layer_tile_get_blend\"", TileArgument, &CLayerTileElement::m_imageBlend,
           0.0);
}
MX_BUILTIN(F_LayerTileGetAlpha) {
  GetField(result, argc, args, "\"layer_tile_get_alpha\"", TileArgument, &CLayerTileElement::m_imageAlpha,
           0.0);
}
MX_BUILTIN(F_LayerTileGetX) {
  GetField(result, argc, args, "\"layer_tile_get_x\"", TileArgument, &CLayerTileElement::m_x, 0.0);
}
MX_BUILTIN(F_LayerTileGetY) {
  GetField(result, argc, args, "\"layer_tile_get_y\"", TileArgument, &CLayerTileElement::m_y, 0.0);
}
MX_BUILTIN(F_LayerTileGetVisible) {
  GetField(result, argc, args, "\"layer_tile_get_visible\"", TileArgument, &CLayerTileElement::m_visible,
           0.0);
}

MX_BUILTIN(F_LayerTileGetRegion) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 1, "layer_tile_get_region")) return;
  if (CLayerTileElement* e = TileArgument(args)) {
    const int32_t region[] = {e->m_xo, e->m_yo, e->m_w, e->m_h};
    LayerResultArray(result, region, 4);
  }
}
