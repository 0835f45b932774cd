// Script functions on the background elements of layers: finding, testing, making and removing them, and
// each field of their descriptors.
#include "room/layer_background_functions.h"

#include "core/argument_getters.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "room/layer_function_args.h"
#include "room/layer_manager.h"
#include "room/room.h"

namespace {
// The descriptor of the background element named by argument 0, or null.
CBackTW2* Descriptor(RValue* args) {
  // A missing element and one of another kind both give null, so the field handlers treat a sprite
  // or tile id here the same as an unknown id.
  CLayerElementBase* e = ElementArgument(LayerFunctionRoom(), args, 0);
  if (e == nullptr || e->m_type != eLayerElementType_Background) return nullptr;
  return static_cast<CLayerBackgroundElement*>(e)->m_pBackground;
}
}  // namespace

MX_BUILTIN(F_LayerBackgroundGetID) {
  // The result is preset so that a wrong count or an unknown layer returns -1.
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 1, "layer_background_get_id")) return;
  // A background element carries its layer's name.
  if (CLayer* layer = LayerArgument(LayerFunctionRoom(), args, 0))
    LayerResultIdByName(result, layer, layer->m_pName, eLayerElementType_Background);
}

MX_BUILTIN(F_LayerBackgroundExists) {
  // 0 stays the answer when the count is wrong; a null layer from the lookup goes to
  // LayerResultExists as is.
  LayerResultReal(result, 0.0);
  if (!LayerArgumentCount(argc, 2, "layer_background_exists")) return;
  LayerResultExists(result, LayerArgument(LayerFunctionRoom(), args, 0), args, 1,
                    eLayerElementType_Background);
}

MX_BUILTIN(F_LayerBackgroundCreate) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 2, "layer_background_create")) return;
  CRoom* room = LayerFunctionRoom();
  CLayer* layer = LayerArgument(room, args, 0);
  // The layer is checked before an element is taken from the pool, so this early return leaves
  // nothing to give back.
  if (layer == nullptr) {
    dbg_csol->Output("layer_background_create() - could not find specified layer in current room");
    return;
  }
  CLayerBackgroundElement* e = CLayerManager::GetNewBackgroundElement();
  // The descriptor is a separate allocation hung on the element; the fields not set below keep
  // whatever Alloc gives them.
  auto* b = static_cast<CBackTW2*>(MemoryManager::Alloc(sizeof(CBackTW2), MX_TAG, true));
  b->visible = true;
  // Argument 1 goes to index, the field the _sprite setter and getter use; imageIndex, which the
  // _index pair reaches, is not set here.
  b->index = QJGetInt32(args, 1);
  b->xscale = 1.0f;
  b->yscale = 1.0f;
  b->blend = -1;  // 0xFFFFFFFF
  b->alpha = 1.0f;
  b->imageSpeed = 1.0f;
  e->m_pBackground = b;
  // The element's id from LayerAddNewElement becomes the result.
  LayerResultReal(result, LayerAddNewElement(room, layer, e));
}

// Removal goes through LayerDestroyElement, as for sprite and tile elements; only the name for the
// count report differs.
MX_BUILTIN(F_LayerBackgroundDestroy) { LayerDestroyElement(result, argc, args, "layer_background_destroy"); }

// Field handlers: the name the count report gives, the descriptor's field, and for getters the not-found
// value.
#define MX_BACKGROUND_SET(handler, name, field) \
  MX_BUILTIN(handler) { LayerSetField(result, argc, args, name, Descriptor, &CBackTW2::field); }
// Not-found values differ per field: -1 for the sprite and the image index, 1 for visible and the
// scales, 0 for the rest, so a missing background reads as visible.
#define MX_BACKGROUND_GET(handler, name, field, notFound) \
  MX_BUILTIN(handler) { LayerGetField(result, argc, args, name, Descriptor, &CBackTW2::field, notFound); }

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
