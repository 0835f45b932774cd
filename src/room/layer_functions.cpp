// Script functions on layers: lookups, making and destroying, position, speeds, visibility, scripts and
// shader, listing layers and elements, the target room and the forced drawing depth.
#include "room/layer_functions.h"

#include <algorithm>
#include <vector>

#include "code/error.h"
#include "core/argument_getters.h"
#include "core/console.h"
#include "room/layer_function_args.h"
#include "room/layer_manager.h"
#include "room/room.h"
#include "runner/instance/instance.h"
#include "runner/object/object_type.h"
#include "runner/step/instance_change.h"
#include "runner/step/instance_change_depth.h"

namespace {
// The layer of argument 0 in the room acted on, or null.
CLayer* FirstLayerArgument(RValue* args) { return LayerArgument(LayerFunctionRoom(), args, 0); }

// layer_x and its kind: a float field of the layer set from argument 1.
void SetLayerFloat(RValue& result, int argc, RValue* args, const char* function, float CLayer::*field) {
  // Answers -1 in every case; a missing layer is passed over without any message.
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 2, function)) return;
  if (CLayer* layer = FirstLayerArgument(args)) layer->*field = QJGetFloat(args, 1);
}
void GetLayerFloat(RValue& result, int argc, RValue* args, const char* function, float CLayer::*field) {
  // The getter answers 0, not -1, for a wrong count or a missing layer.
  LayerResultReal(result, 0.0);
  if (!LayerArgumentCount(argc, 1, function)) return;
  if (CLayer* layer = FirstLayerArgument(args)) LayerResultReal(result, layer->*field);
}
// layer_script_begin and its kind: an int field set from argument 1; a script makes the script instance.
void SetLayerInt(RValue& result, int argc, RValue* args, const char* function, int32_t CLayer::*field,
                 bool script) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 2, function)) return;
  CLayer* layer = FirstLayerArgument(args);
  if (layer == nullptr) return;
  layer->*field = QJGetInt32(args, 1);
  // Only a script other than -1 asks for the script instance; clearing a script to -1 leaves it as
  // it is, and shaders never ask.
  if (script && layer->*field != -1) CLayerManager::EnsureScriptInstance();
}
// Unlike GetLayerFloat, the default here is -1, which is also what a layer holding a -1 script or
// shader answers.
void GetLayerInt(RValue& result, int argc, RValue* args, const char* function, int32_t CLayer::*field) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 1, function)) return;
  if (CLayer* layer = FirstLayerArgument(args)) LayerResultReal(result, layer->*field);
}

// Activates or deactivates the instances of a layer, walking from the end where deactivated instances
// stand (activating) or from the front (deactivating), up to the first instance already in that state.
void SetLayerActivation(RValue& result, int argc, RValue* args, const char* function, bool activate) {
  LayerResultReal(result, 0.0);
  if (!LayerArgumentCount(argc, 1, function)) return;
  CLayer* layer = FirstLayerArgument(args);
  if (layer == nullptr) return;
  // The direction is chosen so the walk begins where instances in the opposite state are expected.
  // Unbound instance elements and other kinds are skipped without ending the walk.
  for (CLayerElementBase* e = activate ? layer->m_elements.m_pLast : layer->m_elements.m_pFirst; e != nullptr;
       e = activate ? e->m_pPrev : e->m_pNext) {
    if (e->m_type != eLayerElementType_Instance) continue;
    CInstance* inst = static_cast<CLayerInstanceElement*>(e)->m_pInstance;
    if (inst == nullptr) continue;
    // Stops at the first bound instance already in the wanted state. For [active I1, active I2,
    // deactivated I3], deactivating queues I1 and I2 and stops at I3, while activating starts at
    // I3, queues it and stops at I2. Changes are queued, not applied at once.
    if (inst->IsDeactivated() != activate) break;
    Instance_QueueActivation(inst, !activate);
  }
}
}  // namespace

MX_BUILTIN(F_LayerGetId) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 1, "layer_get_id")) return;
  CRoom* room = LayerFunctionRoom();
  if (room == nullptr) return;
  // The argument is always read as a string, so an id never matches here; a missing layer leaves
  // -1.
  if (CLayer* layer = CLayerManager::GetLayerFromName(room, QJGetString(args, 0)))
    LayerResultReal(result, layer->m_id);
}

MX_BUILTIN(F_LayerGetIdAtDepth) {
  const int32_t none = -1;
  // Starts as the one-cell array [-1], which is kept when there is no room or no static layer at
  // that depth; dynamic layers never count.
  LayerResultArray(result, &none, 1);
  if (!LayerArgumentCount(argc, 1, "layer_get_id_at_depth", "takes a single argument")) return;
  CRoom* room = LayerFunctionRoom();
  if (room == nullptr) return;
  const int depth = QJGetInt32(args, 0);
  std::vector<int32_t> ids;
  // Walks the room's layer list, so ids come out in that order.
  for (CLayer* layer = room->m_Layers.m_pFirst; layer != nullptr; layer = layer->m_pNext)
    if (!layer->m_dynamic && layer->m_depth == depth) ids.push_back(layer->m_id);
  if (!ids.empty()) LayerResultArray(result, ids.data(), static_cast<int>(ids.size()));
}

MX_BUILTIN(F_LayerGetDepth) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 1, "layer_get_depth")) return;
  // A missing layer leaves -1 and prints to the debug console.
  if (CLayer* layer = FirstLayerArgument(args)) return LayerResultReal(result, layer->m_depth);
  dbg_csol->Output("layer_get_depth() - layer not found in current room\n");
}

MX_BUILTIN(F_LayerCreate) {
  LayerResultReal(result, -1.0);
  // Needs at least the depth; a name is read only from a second argument, and anything beyond that
  // is ignored.
  if (argc < 1) {
    Error_Show("layer_create() - must have at least 1 argument", false);
    return;
  }
  const int depth = QJGetInt32(args, 0);
  const char* name = argc >= 2 ? QJGetString(args, 1) : nullptr;
  CRoom* room = LayerFunctionRoom();
  CLayer* layer = room != nullptr ? CLayerManager::AddLayer(room, depth, name) : nullptr;
  // Both a missing room and a refused AddLayer land here with the same message.
  if (layer == nullptr) {
    Error_Show("layer_create() - can't create layer", false);
    return;
  }
  LayerResultReal(result, layer->m_id);
}

MX_BUILTIN(F_LayerDestroy) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 1, "layer_destroy")) return;
  CRoom* room = LayerFunctionRoom();
  // A null room gives a null layer from LayerArgument, so it falls through to the console message.
  if (CLayer* layer = LayerArgument(room, args, 0)) return CLayerManager::RemoveLayer(room, layer->m_id);
  dbg_csol->Output("layer_destroy() - layer not found in current room\n");
}

MX_BUILTIN(F_LayerExists) {
  LayerResultReal(result, 0.0);
  if (!LayerArgumentCount(argc, 1, "layer_exists")) return;
  if (FirstLayerArgument(args) != nullptr) LayerResultReal(result, 1.0);
}

MX_BUILTIN(F_LayerGetName) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 1, "layer_get_name", "takes a layer name or ID")) return;
  CLayer* layer = FirstLayerArgument(args);
  if (layer == nullptr) return;
  // The real placed above is released and the kind set to undefined before the string is made; an
  // unnamed layer yields an empty string.
  FREE_RValue(&result);
  result.kind = VALUE_UNDEFINED;
  QJCreateString(&result, layer->m_pName != nullptr ? layer->m_pName : "");
}

MX_BUILTIN(F_LayerGetAll) {
  LayerResultReal(result, -1.0);
  if (argc != 0) {
    Error_Show("layer_get_all() - doesn't take any arguments", false);
    return;
  }
  CRoom* room = LayerFunctionRoom();
  if (room == nullptr) return;
  std::vector<int32_t> ids;
  // Dynamic layers are left out; a room with none gives an empty array, unlike
  // layer_get_id_at_depth, which keeps [-1].
  for (CLayer* layer = room->m_Layers.m_pFirst; layer != nullptr; layer = layer->m_pNext)
    if (!layer->m_dynamic) ids.push_back(layer->m_id);
  LayerResultArray(result, ids.data(), static_cast<int>(ids.size()));
}

MX_BUILTIN(F_LayerGetAllElements) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 1, "layer_get_all_elements", "takes one argument")) return;
  CLayer* layer = FirstLayerArgument(args);
  if (layer == nullptr) {
    dbg_csol->Output("layer_get_all_elements() - can't find specified layer\n");
    return;
  }
  std::vector<int32_t> ids;
  // Every element kind is listed, in the layer's list order.
  for (CLayerElementBase* e = layer->m_elements.m_pFirst; e != nullptr; e = e->m_pNext)
    ids.push_back(e->m_id);
  LayerResultArray(result, ids.data(), static_cast<int>(ids.size()));
}

MX_BUILTIN(F_LayerDepth) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 2, "layer_depth", "wrong number of parameters")) return;
  CRoom* room = LayerFunctionRoom();
  if (room == nullptr) return;
  CLayer* layer = LayerArgument(room, args, 0);
  if (layer == nullptr) {
    dbg_csol->Output("layer_depth() - can't find specified layer\n");
    return;
  }
  const int depth = QJGetInt32(args, 1);
  // An unchanged depth returns at once, so no instance is queued for re-sorting.
  if (depth == layer->m_depth) return;
  CLayerManager::ChangeLayerDepth(room, layer, depth, false);
  // The instances follow their layer; the step re-sorts them after the pass.
  for (CLayerElementBase* e = layer->m_elements.m_pFirst; e != nullptr; e = e->m_pNext) {
    if (e->m_type != eLayerElementType_Instance) continue;
    // Only bound instances are updated; their depth becomes the new layer depth as a float.
    if (CInstance* inst = static_cast<CLayerInstanceElement*>(e)->m_pInstance) {
      inst->i_depth = static_cast<float>(depth);
      g_InstanceChangeDepth.Add(inst);
    }
  }
}

MX_BUILTIN(F_LayerSetVisible) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 2, "layer_set_visible")) return;
  if (CLayer* layer = FirstLayerArgument(args)) {
    // QJGetBool decides visibility; a missing layer leaves -1 and prints to the debug console.
    layer->m_visible = QJGetBool(args, 1);
    return;
  }
  dbg_csol->Output("layer_set_visible() - could not find specified layer in current room\n");
}

MX_BUILTIN(F_LayerGetVisible) {
  LayerResultReal(result, 0.0);
  if (!LayerArgumentCount(argc, 1, "layer_get_visible")) return;
  // Answers 0 for a missing layer or a wrong count, otherwise 1 or 0.
  if (CLayer* layer = FirstLayerArgument(args)) return LayerResultReal(result, layer->m_visible ? 1.0 : 0.0);
  dbg_csol->Output("layer_get_visible() - could not find specified layer in current room\n");
}

// The eight offset and speed functions differ only in the field and the name used in messages.
MX_BUILTIN(F_LayerX) { SetLayerFloat(result, argc, args, "layer_x", &CLayer::m_xoffset); }
MX_BUILTIN(F_LayerY) { SetLayerFloat(result, argc, args, "layer_y", &CLayer::m_yoffset); }
MX_BUILTIN(F_LayerHspeed) { SetLayerFloat(result, argc, args, "layer_hspeed", &CLayer::m_hspeed); }
MX_BUILTIN(F_LayerVspeed) { SetLayerFloat(result, argc, args, "layer_vspeed", &CLayer::m_vspeed); }
MX_BUILTIN(F_LayerGetX) { GetLayerFloat(result, argc, args, "layer_get_x", &CLayer::m_xoffset); }
MX_BUILTIN(F_LayerGetY) { GetLayerFloat(result, argc, args, "layer_get_y", &CLayer::m_yoffset); }
MX_BUILTIN(F_LayerGetHspeed) { GetLayerFloat(result, argc, args, "layer_get_hspeed", &CLayer::m_hspeed); }
MX_BUILTIN(F_LayerGetVspeed) { GetLayerFloat(result, argc, args, "layer_get_vspeed", &CLayer::m_vspeed); }
MX_BUILTIN(F_LayerScriptBegin) {
  SetLayerInt(result, argc, args, "layer_script_begin", &CLayer::m_beginScript, true);
}
MX_BUILTIN(F_LayerScriptEnd) {
  SetLayerInt(result, argc, args, "layer_script_end", &CLayer::m_endScript, true);
}
MX_BUILTIN(F_LayerShader) { SetLayerInt(result, argc, args, "layer_shader", &CLayer::m_shaderID, false); }
MX_BUILTIN(F_LayerGetScriptBegin) {
  GetLayerInt(result, argc, args, "layer_get_script_begin", &CLayer::m_beginScript);
}
MX_BUILTIN(F_LayerGetScriptEnd) {
  GetLayerInt(result, argc, args, "layer_get_script_end", &CLayer::m_endScript);
}
MX_BUILTIN(F_LayerGetShader) { GetLayerInt(result, argc, args, "layer_get_shader", &CLayer::m_shaderID); }

// The result stays -1 even on success. In the room being played the instance must exist and is
// taken off its current layer first; in any other room only an element holding the id is stored.
MX_BUILTIN(F_LayerAddInstance) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 2, "layer_add_instance")) return;
  CRoom* room = LayerFunctionRoom();
  CLayer* layer = LayerArgument(room, args, 0);
  if (layer == nullptr) {
    Error_Show("layer_add_instance() - could not find specified layer in current room", false);
    return;
  }
  const int id = QJGetInt32(args, 1);
  if (room == Run_Room) {
    // Negative ids skip the lookup and fail as not found.
    CInstance* inst = id >= 0 ? CInstance::ms_ID2Instance.Find(id) : nullptr;
    if (inst == nullptr) {
      Error_Show("layer_add_instance() - could not find specified instance", false);
      return;
    }
    if ((inst->m_InstFlags & INSTANCE_FLAG_ON_LAYER) != 0) {
      // When the recorded layer is gone from the room, the instance's flag and layer id are
      // cleared directly instead.
      if (CLayer* current = CLayerManager::GetLayerFromID(room, inst->m_nLayerID)) {
        CLayerManager::RemoveInstanceFromLayer(room, current, inst);
      } else {
        inst->m_InstFlags &= ~INSTANCE_FLAG_ON_LAYER;
        inst->m_nLayerID = -1;
      }
    }
    CLayerManager::AddInstanceToLayer(room, layer, inst);
    return;
  }
  // A room not being played: an element holding the id, bound when that room is entered.
  if (CLayer* holder = CLayerManager::GetLayerFromID(room, CLayerManager::GetLayerIDForInstance(room, id)))
    CLayerManager::RemoveStorageInstanceFromLayer(room, holder, id);
  CLayerInstanceElement* element = CLayerManager::GetNewInstanceElement();
  element->m_instanceID = id;
  element->m_id = CLayerManager::m_CurrentElementID++;
  // The new element takes the next element id and, being an instance element, goes to the front of
  // the layer; no runtime data is built here.
  CLayerManager::AddElementToLayer(room, layer, element, false);
}

MX_BUILTIN(F_LayerHasInstance) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 2, "layer_has_instance")) return;
  CLayer* layer = FirstLayerArgument(args);
  if (layer == nullptr) {
    dbg_csol->Output("layer_has_instance() - could not find specified layer in current room\n");
    return;
  }
  const int value = QJGetInt32(args, 1);
  // Values above 99999 are looked up as instance ids; smaller ones are compared with object
  // indices.
  if (value > 99999) {
    CInstance* inst = CInstance::ms_ID2Instance.Find(value);
    if (inst == nullptr) {
      dbg_csol->Output("layer_has_instance() - could not find specified instance\n");
      return;
    }
    // This path reads the instance's own flag and layer id rather than walking the layer's
    // elements.
    if ((inst->m_InstFlags & INSTANCE_FLAG_ON_LAYER) != 0 && inst->m_nLayerID == layer->m_id)
      LayerResultReal(result, 1.0);
    return;
  }
  for (CLayerElementBase* e = layer->m_elements.m_pFirst; e != nullptr; e = e->m_pNext) {
    if (e->m_type != eLayerElementType_Instance) continue;
    const CInstance* inst = static_cast<CLayerInstanceElement*>(e)->m_pInstance;
    if (inst == nullptr) continue;
    // A match is the exact object index, or an object that IsDecendentOf reports as descending
    // from it; unbound elements are skipped.
    if (inst->i_objectindex == value || (inst->m_pObject != nullptr && inst->m_pObject->IsDecendentOf(value)))
      return LayerResultReal(result, 1.0);
  }
}

MX_BUILTIN(F_LayerDestroyInstances) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 1, "layer_destroy_instances", "takes one argument")) return;
  CRoom* room = LayerFunctionRoom();
  if (room == nullptr) return;
  CLayer* layer = LayerArgument(room, args, 0);
  if (layer == nullptr) {
    dbg_csol->Output("layer_destroy_instances() - can't find specified layer\n");
    return;
  }
  for (CLayerElementBase* e = layer->m_elements.m_pFirst; e != nullptr;) {
    if (e->m_type != eLayerElementType_Instance) {
      e = e->m_pNext;
      continue;
    }
    // RemoveElement returns the element to its pool, so its m_pNext cannot be read afterwards. The
    // walk resumes from the saved predecessor's next, or from the list head when the removed
    // element was first. For [S, I1, I2], removing I1 with before = S continues at S->m_pNext,
    // which is I2.
    CLayerElementBase* before = e->m_pPrev;
    // This overload destroys the instance and never removes an emptied dynamic layer.
    CLayerManager::RemoveElement(room, e->m_layer, e, true);
    e = before != nullptr ? before->m_pNext : layer->m_elements.m_pFirst;
  }
}

MX_BUILTIN(F_LayerActivate) { SetLayerActivation(result, argc, args, "instance_activate_layer", true); }
// Both share SetLayerActivation; the names are the script names shown in messages.
MX_BUILTIN(F_LayerDeactivate) { SetLayerActivation(result, argc, args, "instance_deactivate_layer", false); }

MX_BUILTIN(F_LayerInstanceGetInstance) {
  // Stays -4 when the element is missing or is not an instance element.
  LayerResultReal(result, -4.0);
  if (!LayerArgumentCount(argc, 1, "layer_instance_get_instance")) return;
  CLayerElementBase* e = ElementArgument(LayerFunctionRoom(), args, 0);
  if (e != nullptr && e->m_type == eLayerElementType_Instance)
    LayerResultReal(result, static_cast<CLayerInstanceElement*>(e)->m_instanceID);
}

MX_BUILTIN(F_LayerGetElementLayer) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 1, "layer_get_element_layer", "takes a single parameter")) return;
  CRoom* room = LayerFunctionRoom();
  if (room == nullptr) return dbg_csol->Output("layer_get_element_layer() - room is invalid\n");
  CLayerElementBase* e = ElementArgument(room, args, 0);
  if (e == nullptr) return dbg_csol->Output("layer_get_element_layer() - can't find specified element\n");
  // Each failing step prints its own message and leaves -1.
  if (e->m_layer == nullptr)
    return dbg_csol->Output("layer_get_element_layer() - element is not on a valid layer\n");
  LayerResultReal(result, e->m_layer->m_id);
}

MX_BUILTIN(F_LayerGetElementType) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 1, "layer_get_element_type", "takes a single parameter")) return;
  CRoom* room = LayerFunctionRoom();
  if (room == nullptr) return dbg_csol->Output("layer_get_element_type() - room is invalid\n");
  CLayerElementBase* e = ElementArgument(room, args, 0);
  if (e == nullptr) return dbg_csol->Output("layer_get_element_type() - can't find specified element\n");
  // The value is the element kind number listed in eLayerElementType.
  LayerResultReal(result, e->m_type);
}

MX_BUILTIN(F_LayerElementMove) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 2, "layer_element_move", "takes two parameters")) return;
  CRoom* room = LayerFunctionRoom();
  if (room == nullptr) return dbg_csol->Output("layer_element_move() - room is invalid\n");
  CLayerElementBase* e = ElementArgument(room, args, 0);
  if (e == nullptr) return dbg_csol->Output("layer_element_move() - can't find specified element\n");
  // The target is read only as an id; a layer name is not accepted here.
  CLayer* target = CLayerManager::GetLayerFromID(room, QJGetInt32(args, 1));
  if (target == nullptr) return dbg_csol->Output("layer_element_move() - can't find target layer\n");
  // Moving onto the element's current layer changes nothing.
  CLayerManager::MoveElement(room, e, target);
}

MX_BUILTIN(F_LayerSetTargetRoom) {
  // With no argument the target is left as it is, and the result is never written.
  if (argc >= 1) CLayerManager::m_nTargetRoom = QJGetInt32(args, 0);
}
MX_BUILTIN(F_LayerGetTargetRoom) { LayerResultReal(result, CLayerManager::m_nTargetRoom); }
MX_BUILTIN(F_LayerResetTargetRoom) { CLayerManager::m_nTargetRoom = -1; }

MX_BUILTIN(F_LayerForceDrawDepth) {
  // Exactly two arguments are needed; any other count leaves both settings as they are.
  if (argc != 2) {
    Error_Show("layer_force_draw_depth() - takes two parameters", false);
    return;
  }
  CLayerManager::m_ForceDepth = QJGetBool(args, 0);
  // The depth is read as a 32-bit integer and clamped to [-16000, 16000], so 20000 is stored as
  // 16000.
  CLayerManager::m_ForcedDepth = std::clamp(static_cast<float>(QJGetInt32(args, 1)), -16000.0f, 16000.0f);
}
MX_BUILTIN(F_LayerIsDrawDepthForced) { LayerResultReal(result, CLayerManager::m_ForceDepth ? 1.0 : 0.0); }
// layer_force_draw_depth stores the depth even when it turns forcing off, so this can return a
// value while forcing is off.
MX_BUILTIN(F_LayerGetForcedDepth) { LayerResultReal(result, CLayerManager::m_ForcedDepth); }
