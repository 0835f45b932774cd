// Drawing a room with layers: every visible layer from the deepest at its depth, with its shader and its
// begin and end scripts around its elements; draw events walk the layers' instance elements the same way.
#include "code/code.h"
#include "code/script.h"
#include "core/context_stack.h"
#include "core/variable_global.h"
#include "room/layer.h"
#include "room/layer_manager.h"
#include "room/room.h"
#include "room/room_display.h"
#include "room/room_draw.h"
#include "room/room_draw_backend.h"
#include "room/room_draw_elements.h"
#include "runner/event/event_context.h"
#include "runner/event/event_perform.h"
#include "runner/instance/instance.h"
#include "runner/object/object_lists.h"
#include "runner/object/object_type.h"

namespace {
// Runs `visit` on the instances of a layer's leading instance elements, stopping at the first element that is
// not an instance and at a deactivated instance (those stand at the end of the list).
template <typename Visit>
void WalkInstances(CLayer* layer, Visit visit) {
  for (CLayerElementBase* e = layer->m_elements.m_pFirst; e != nullptr; e = e->m_pNext) {
    if (e->m_type != eLayerElementType_Instance) return;
    CInstance* inst = static_cast<CLayerInstanceElement*>(e)->m_pInstance;
    if (inst != nullptr && inst->IsDeactivated()) return;
    visit(inst);
  }
}

// One visible layer: shader, begin script, `body`, end script, shader reset.
template <typename Body>
void TreatLayer(CLayer* layer, int type, int number, Body body) {
  if (layer->m_shaderID != -1) g_RoomDrawBackend.setShader(layer->m_shaderID);
  ExecuteLayerScript(layer->m_id, layer->m_beginScript, type, number);
  body();
  ExecuteLayerScript(layer->m_id, layer->m_endScript, type, number);
  if (layer->m_shaderID != -1) g_RoomDrawBackend.resetShader();
}

// Which instances a draw event can reach, by the object types that have it (the per-event object lists):
// none (no such type, or none of them has an instance), exactly one (one type with one instance, given
// back in `only`), or possibly every layer's.
enum class EventReach { kNobody, kOne, kEvery };
EventReach ReachOfEvent(int type, int number, CInstance** only) {
  if (type < 0 || type >= OBJECT_LIST_TYPES || number < 0 || number >= OBJECT_LIST_NUMBERS) return EventReach::kEvery;
  const int32_t count = obj_numb_event[type][number];
  const int32_t* objects = obj_has_event[type][number].objects;
  int32_t withInstances = 0;
  CObjectTW* last = nullptr;
  for (int32_t i = 0; i < count; ++i) {
    CObjectTW* object = g_ObjectHash.Find(objects[i]);
    if (object == nullptr || object->m_Instances.m_Count == 0) continue;
    ++withInstances;
    last = object;
  }
  if (withInstances == 0) return EventReach::kNobody;
  if (count == 1 && last->m_Instances.m_Count == 1 && last->m_Instances.m_pFirst != nullptr) {
    *only = last->m_Instances.m_pFirst->m_pObj;
    return EventReach::kOne;
  }
  return EventReach::kEvery;
}
}  // namespace

void ExecuteLayerScript(int layerId, int script, int type, int number) {
  if (script == -1) return;
  const int32_t object = Current_Object, eventType = Current_Event_Type, eventNumber = Current_Event_Number;
  Current_Object = layerId;
  Current_Event_Type = type;
  Current_Event_Number = number;
  RValue result{};
  result.kind = VALUE_UNDEFINED;
  if (g_fJSGarbageCollection) {
    CInstance* global = AsInstance(g_pGlobal);
    Script_Perform(script, global, global, 0, &result, nullptr);
  } else if (CInstance* self = CLayerManager::m_pScriptInstance) {
    self->m_InstFlags |= INSTANCE_FLAG_ON_LAYER;
    self->m_nLayerID = layerId;
    Script_Perform(script, self, self, 0, &result, nullptr);
    self->m_InstFlags &= ~INSTANCE_FLAG_ON_LAYER;
    self->m_nLayerID = -1;
  }
  FREE_RValue(&result);
  Current_Object = object;
  Current_Event_Type = eventType;
  Current_Event_Number = eventNumber;
}

void DrawRoomLayers(const tagQJRECT& rect) {
  CRoom* room = Run_Room;
  if (room == nullptr) return;
  for (CLayer* layer = room->m_Layers.m_pLast; layer != nullptr; layer = layer->m_pPrev) {
    if (!layer->m_visible) continue;
    if (CLayerManager::m_ForceDepth) {
      g_RoomDrawBackend.force3DDepth(CLayerManager::m_ForcedDepth);
    } else {
      g_RoomDrawBackend.set3DDepth(static_cast<float>(layer->m_depth));
    }
    TreatLayer(layer, EVENT_DRAW, DRAW_NORMAL, [&] {
      for (CLayerElementBase* e = layer->m_elements.m_pFirst; e != nullptr; e = e->m_pNext)
        if (DrawLayerElement(rect, layer, e)) break;
    });
  }
  g_RoomDrawBackend.flush();
}

bool ExecuteLayeredDrawEvent(int type, int number, bool clear) {
  CRoom* room = Run_Room;
  bool cleared = false;
  if (room == nullptr) return false;
  // Runs the event for one instance element, clearing first when asked and not done yet.
  auto run = [&](CInstance* inst) {
    if (inst == nullptr || !Instance_Drawable(inst) || inst->m_pObject == nullptr ||
        !inst->m_pObject->HasEventRecursive(type, number))
      return;
    if (clear && !cleared) {
      g_RoomDrawBackend.clearWithWindowColour();
      cleared = true;
    }
    Perform_Event(inst, inst, type, number);
  };
  CInstance* only = nullptr;
  switch (CLayerManager::m_pScriptInstance != nullptr ? EventReach::kEvery : ReachOfEvent(type, number, &only)) {
    case EventReach::kNobody:
      return false;
    case EventReach::kOne:
      if (CLayer* layer = only != nullptr ? CLayerManager::GetLayerFromID(room, only->m_nLayerID) : nullptr;
          layer != nullptr && layer->m_visible)
        TreatLayer(layer, type, number, [&] { run(only); });
      return cleared;
    case EventReach::kEvery:
      break;
  }
  for (CLayer* layer = room->m_Layers.m_pLast; layer != nullptr; layer = layer->m_pPrev) {
    if (!layer->m_visible) continue;
    TreatLayer(layer, type, number, [&] { WalkInstances(layer, run); });
  }
  return cleared;
}
