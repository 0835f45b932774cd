// Script functions on the background elements of layers: finding, testing, making and removing them, and
// each field of their descriptors.
#include "room/layer_background_functions.h"

#include <strings.h>

#include "core/argument_getters.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "room/layer_function_args.h"
#include "room/layer_manager.h"
#include "room/room.h"

namespace {
// The descriptor of the background element named by argument 0, or null.
CBackTW2* Descriptor(RValue* args) {
  CLayerElementBase* e = ElementArgument(LayerFunctionRoom(), args, 0);
  if (e == nullptr || e->m_type != eLayerElementType_Background) return nullptr;
  return static_cast<CLayerBackgroundElement*>(e)->m_pBackground;
}

// How argument 1 is read into a field and a field into a result.
void Read(RValue* args, bool& field) { field = QJGetBool(args, 1); }
void Read(RValue* args, float& field) { field = QJGetFloat(args, 1); }
void Read(RValue* args, int32_t& field) { field = QJGetInt32(args, 1); }
double Value(bool field) { return field ? 1.0 : 0.0; }
double Value(float field) { return field; }
double Value(int32_t field) { return field; }

template <typename T>
void SetField(RValue& result, int argc, RValue* args, const char* function, T CBackTW2::*field) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 2, function)) return;
  if (CBackTW2* b = Descriptor(args)) Read(args, b->*field);
}

// Getters preset -1 for a wrong count, then start from their not-found value.
template <typename T>
void GetField(RValue& result, int argc, RValue* args, const char* function, T CBackTW2::*field,
              double notFound) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 1, function)) return;
  LayerResultReal(result, notFound);
  if (CBackTW2* b = Descriptor(args)) LayerResultReal(result, Value(b->*field));
}
}  // namespace

MX_BUILTIN(F_LayerBackgroundGetID) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 1, "layer_background_get_id")) return;
  CLayer* layer = LayerArgument(LayerFunctionRoom(), args, 0);
  if (layer == nullptr || layer->m_pName == nullptr) return;
  for (CLayerElementBase* e = layer->m_elements.m_pFirst; e != nullptr; e = e->m_pNext) {
    if (e->m_pName == nullptr || strcasecmp(e->m_pName, layer->m_pName) != 0) continue;
    if (e->m_type == eLayerElementType_Background) LayerResultReal(result, e->m_id);
    return;
  }
}

MX_BUILTIN(F_LayerBackgroundExists) {
  LayerResultReal(result, 0.0);
  if (!LayerArgumentCount(argc, 2, "layer_background_exists")) return;
  CLayer* layer = LayerArgument(LayerFunctionRoom(), args, 0);
  CLayerElementBase* e = CLayerManager::GetElementFromID(layer, QJGetInt32(args, 1));
  if (e != nullptr && e->m_type == eLayerElementType_Background) LayerResultReal(result, 1.0);
}

MX_BUILTIN(F_LayerBackgroundCreate) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 2, "layer_background_create")) return;
  CRoom* room = LayerFunctionRoom();
  CLayer* layer = LayerArgument(room, args, 0);
  if (layer == nullptr) {
    dbg_csol->Output("layer_background_create() - could not find specified layer in current room");
    return;
  }
  CLayerBackgroundElement* e = CLayerManager::GetNewBackgroundElement();
  auto* b = static_cast<CBackTW2*>(MemoryManager::Alloc(sizeof(CBackTW2), MX_TAG, true));
  b->visible = true;
  b->index = QJGetInt32(args, 1);
  b->xscale = 1.0f;
  b->yscale = 1.0f;
  b->blend = -1;  // 0xFFFFFFFF
  b->alpha = 1.0f;
  b->imageSpeed = 1.0f;
  e->m_pBackground = b;
  e->m_id = CLayerManager::m_CurrentElementID++;
  CLayerManager::AddElementToLayer(room, layer, e, false);
  if (room == Run_Room) e->m_bRuntimeDataInitialised = true;
  LayerResultReal(result, e->m_id);
}

MX_BUILTIN(F_LayerBackgroundDestroy) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 1, "layer_background_destroy")) return;
  CRoom* room = LayerFunctionRoom();
  if (room != nullptr) CLayerManager::RemoveElement(room, QJGetInt32(args, 0), true, false);
}

MX_BUILTIN(F_LayerBackgroundVisible) {
  SetField(result, argc, args, "layer_background_visible", &CBackTW2::visible);
}
MX_BUILTIN(F_LayerBackgroundHtiled) {
  SetField(result, argc, args, "layer_background_htiled", &CBackTW2::htiled);
}
MX_BUILTIN(F_LayerBackgroundVtiled) {
  SetField(result, argc, args, "layer_background_vtiled", &CBackTW2::vtiled);
}
MX_BUILTIN(F_LayerBackgroundStretch) {
  SetField(result, argc, args, "layer_background_stretch", &CBackTW2::stretch);
}
MX_BUILTIN(F_LayerBackgroundXscale) {
  SetField(result, argc, args, "layer_background_xscale", &CBackTW2::xscale);
}
MX_BUILTIN(F_LayerBackgroundYscale) {
  SetField(result, argc, args, "layer_background_yscale", &CBackTW2::yscale);
}
MX_BUILTIN(F_LayerBackgroundBlend) {
  SetField(result, argc, args, "layer_background_blend", &CBackTW2::blend);
}
MX_BUILTIN(F_LayerBackgroundAlpha) {
  SetField(result, argc, args, "layer_background_alpha", &CBackTW2::alpha);
}
MX_BUILTIN(F_LayerBackgroundIndex) {
  SetField(result, argc, args, "layer_background_index", &CBackTW2::imageIndex);
}
MX_BUILTIN(F_LayerBackgroundSpeed) {
  SetField(result, argc, args, "layer_background_speed", &CBackTW2::imageSpeed);
}
MX_BUILTIN(F_LayerBackgroundSprite) {
  SetField(result, argc, args, "layer_background_sprite", &CBackTW2::index);
}

MX_BUILTIN(F_LayerBackgroundGetVisible) {
  GetField(result, argc, args, "layer_background_get_visible", &CBackTW2::visible, 1.0);
}
MX_BUILTIN(F_LayerBackgroundGetSprite) {
  GetField(result, argc, args, "layer_background_get_sprite", &CBackTW2::index, -1.0);
}
MX_BUILTIN(F_LayerBackgroundGetHtiled) {
  GetField(result, argc, args, "layer_background_get_htiled", &CBackTW2::htiled, 0.0);
}
MX_BUILTIN(F_LayerBackgroundGetVtiled) {
  GetField(result, argc, args, "layer_background_get_vtiled", &CBackTW2::vtiled, 0.0);
}
MX_BUILTIN(F_LayerBackgroundGetStretch) {
  GetField(result, argc, args, "layer_background_get_stretch", &CBackTW2::stretch, 0.0);
}
MX_BUILTIN(F_LayerBackgroundGetXscale) {
  GetField(result, argc, args, "layer_background_get_xscale", &CBackTW2::xscale, 1.0);
}
MX_BUILTIN(F_LayerBackgroundGetYscale) {
  GetField(result, argc, args, "layer_background_get_yscale", &CBackTW2::yscale, 1.0);
}
MX_BUILTIN(F_LayerBackgroundGetBlend) {
  GetField(result, argc, args, "layer_background_get_blend", &CBackTW2::blend, 0.0);
}
MX_BUILTIN(F_LayerBackgroundGetAlpha) {
  GetField(result, argc, args, "layer_background_get_alpha", &CBackTW2::alpha, 0.0);
}
MX_BUILTIN(F_LayerBackgroundGetIndex) {
  GetField(result, argc, args, "layer_background_get_index", &CBackTW2::imageIndex, -1.0);
}
MX_BUILTIN(F_LayerBackgroundGetSpeed) {
  GetField(result, argc, args, "layer_background_get_speed", &CBackTW2::imageSpeed, 0.0);
}
