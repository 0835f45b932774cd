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

// Field handlers: the name the count report gives, the descriptor's field, and for getters the not-found
// value.
#define MX_BACKGROUND_SET(handler, name, field) \
  MX_BUILTIN(handler) { SetField(result, argc, args, name, &CBackTW2::field); }
#define MX_BACKGROUND_GET(handler, name, field, notFound) \
  MX_BUILTIN(handler) { GetField(result, argc, args, name, &CBackTW2::field, notFound); }

// clang-format off
MX_BACKGROUND_SET(F_LayerBackgroundVisible, "layer_background_visible", visible)
MX_BACKGROUND_SET(F_LayerBackgroundHtiled, "layer_background_htiled", htiled)
MX_BACKGROUND_SET(F_LayerBackgroundVtiled, "layer_background_vtiled", vtiled)
MX_BACKGROUND_SET(F_LayerBackgroundStretch, "layer_background_stretch", stretch)
MX_BACKGROUND_SET(F_LayerBackgroundXscale, "layer_background_xscale", xscale)
MX_BACKGROUND_SET(F_LayerBackgroundYscale, "layer_background_yscale", yscale)
MX_BACKGROUND_SET(F_LayerBackgroundBlend, "layer_background_blend", blend)
MX_BACKGROUND_SET(F_LayerBackgroundAlpha, "layer_background_alpha", alpha)
MX_BACKGROUND_SET(F_LayerBackgroundIndex, "layer_background_index", imageIndex)
MX_BACKGROUND_SET(F_LayerBackgroundSpeed, "layer_background_speed", imageSpeed)
MX_BACKGROUND_SET(F_LayerBackgroundSprite, "layer_background_sprite", index)

MX_BACKGROUND_GET(F_LayerBackgroundGetVisible, "layer_background_get_visible", visible, 1.0)
MX_BACKGROUND_GET(F_LayerBackgroundGetSprite, "layer_background_get_sprite", index, -1.0)
MX_BACKGROUND_GET(F_LayerBackgroundGetHtiled, "layer_background_get_htiled", htiled, 0.0)
MX_BACKGROUND_GET(F_LayerBackgroundGetVtiled, "layer_background_get_vtiled", vtiled, 0.0)
MX_BACKGROUND_GET(F_LayerBackgroundGetStretch, "layer_background_get_stretch", stretch, 0.0)
MX_BACKGROUND_GET(F_LayerBackgroundGetXscale, "layer_background_get_xscale", xscale, 1.0)
MX_BACKGROUND_GET(F_LayerBackgroundGetYscale, "layer_background_get_yscale", yscale, 1.0)
MX_BACKGROUND_GET(F_LayerBackgroundGetBlend, "layer_background_get_blend", blend, 0.0)
MX_BACKGROUND_GET(F_LayerBackgroundGetAlpha, "layer_background_get_alpha", alpha, 0.0)
MX_BACKGROUND_GET(F_LayerBackgroundGetIndex, "layer_background_get_index", imageIndex, -1.0)
MX_BACKGROUND_GET(F_LayerBackgroundGetSpeed, "layer_background_get_speed", imageSpeed, 0.0)
// clang-format on
