#include "gameplay/instance_functions.h"

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "code/qjrvalue.h"
#include "core/context_stack.h"
#include "core/rvalue_conversions.h"
#include "gameplay/instance_destroy.h"
#include "room/room.h"
#include "room/room_load.h"
#include "runner/collision/spatial_queries.h"
#include "runner/event/event_perform.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_commands.h"
#include "runner/instance/with_iterator.h"
#include "script/js_value.h"

namespace {
constexpr double kNoCreation = -1.0;  // instance_create and instance_create_depth made nothing
constexpr double kNoone = -4.0;
constexpr int kTargetSelf = -1, kTargetOther = -2;

bool IsLive(const CInstance* inst) { return inst != nullptr && inst->IsActive(); }

// The instance's id as a real, or `none`.
void SetId(RValue& result, CInstance* inst, double none) {
  Result_SetReal(result, inst != nullptr ? inst->i_id : none);
}

// The instance as an object value (null object for none) when the object model manages instances, else its
// id or `none`.
void SetInstance(RValue& result, CInstance* inst, double none) {
  if (!g_fJSGarbageCollection) {
    SetId(result, inst, none);
    return;
  }
  FREE_RValue(&result);
  JS_SetObject(&result, inst);
}

// The n-th live target of obj counting from 0, or null.
CInstance* FindNth(CInstance* self, CInstance* other, int obj, int n) {
  if (n < 0) return nullptr;
  int count = 0;
  for (WithObjIterator it(obj, self, other, false); CInstance* inst = *it; it.Next()) {
    if (!IsLive(inst)) continue;
    if (count == n) return inst;
    ++count;
  }
  return nullptr;
}

// instance_nearest and instance_furthest: x, y, obj, then the query's instance id or noone.
void RankedInstance(RValue& result, int argc, RValue* args, CInstance* (*query)(float, float, int)) {
  const float x = ArgFloat(argc, args, 0), y = ArgFloat(argc, args, 1);
  const int obj = ArgInt32(argc, args, 2);
  SetId(result, query(x, y, obj), kNoone);
}

// The target and event choice of instance_destroy: none destroys self with its event; one names the target;
// from two on, the second says whether the Destroy event runs.
void InstanceDestroy(CInstance* self, CInstance* other, int argc, RValue* args) {
  const int target = argc >= 1 ? QJGetInt32(args, 0) : kTargetSelf;
  const bool performEvent = argc >= 2 ? QJGetBool(args, 1) : true;
  DoInstanceDestroy(self, other, target, performEvent);
}
}  // namespace

MX_BUILTIN(F_InstanceCreate) {
  const float x = ArgFloat(argc, args, 0), y = ArgFloat(argc, args, 1);
  const int obj = ArgInt32(argc, args, 2);
  SetInstance(result, Command_Create(obj, x, y), kNoCreation);
}

MX_BUILTIN(F_InstanceCreateDepth) {
  const float x = ArgFloat(argc, args, 0), y = ArgFloat(argc, args, 1);
  const int depth = ArgInt32(argc, args, 2), obj = ArgInt32(argc, args, 3);
  SetInstance(result, Command_Create_Depth(obj, x, y, depth), kNoCreation);
}

// The layer is a name (ignoring case) when the third argument is a string, else a layer id.
MX_BUILTIN(F_InstanceCreateLayer) {
  const float x = ArgFloat(argc, args, 0), y = ArgFloat(argc, args, 1);
  const bool byName = argc > 2 && KindOf(&args[2]) == VALUE_STRING;
  const char* name = byName ? QJGetString(args, 2) : nullptr;
  const int layerId = byName ? 0 : ArgInt32(argc, args, 2);
  const int obj = ArgInt32(argc, args, 3);
  CInstance* inst = byName ? Command_Create_Layer(obj, x, y, name != nullptr ? name : "")
                           : Command_Create_Layer(obj, x, y, layerId);
  SetInstance(result, inst, kNoone);
}

// A copy of the caller under the next instance id: its whole state (variables, alarms, motion, path and time
// line) but its own id, added to the room off any layer; with performevent it gets Pre-Create and Create.
MX_BUILTIN(F_InstanceCopy) {
  const bool performEvent = ArgBool(argc, args, 0);
  if (self == nullptr || Run_Room == nullptr) return;
  const int id = ++room_maxid;
  auto* copy = new CInstance(self->i_x, self->i_y, id, self->i_objectindex, true);
  copy->Assign(self, true);
  copy->SetID(id, false);
  // The caller's layer membership and tree entry stay the caller's: the room places the copy afresh (on the
  // caller's layer, by its layer id).
  copy->m_InstFlags &= ~(INSTANCE_FLAG_ON_LAYER | INSTANCE_FLAG_IN_COLLISION_TREE);
  Run_Room->AddInstance(copy);
  if (performEvent) {
    Perform_Event(copy, copy, EVENT_PRE_CREATE, 0);
    Perform_Event(copy, copy, EVENT_CREATE, 0);
    copy->m_InstFlags |= INSTANCE_FLAG_CREATED;
  }
  Result_SetReal(result, id);
}

MX_BUILTIN(F_InstanceDestroy) { InstanceDestroy(self, other, argc, args); }

MX_BUILTIN(F_InstanceExists) {
  const int obj = ArgInt32(argc, args, 0);
  Result_SetReal(result, QJZSL_instance_exists(self, other, obj) ? 1.0 : 0.0);
}

MX_BUILTIN(F_InstanceNumber) {
  const int obj = ArgInt32(argc, args, 0);
  Result_SetReal(result, QJZSL_instance_number(self, other, obj));
}

MX_BUILTIN(F_InstanceFind) {
  const int obj = ArgInt32(argc, args, 0), n = ArgInt32(argc, args, 1);
  SetInstance(result, FindNth(self, other, obj, n), kNoone);
}

MX_BUILTIN(F_InstanceNearest) { RankedInstance(result, argc, args, Command_InstanceNearest); }
MX_BUILTIN(F_InstanceFurthest) { RankedInstance(result, argc, args, Command_InstanceFurthest); }

MX_BUILTIN(F_InstanceChange) {
  const int obj = ArgInt32(argc, args, 0);
  const bool performEvents = ArgBool(argc, args, 1);
  QJZSL_instance_change(self, obj, performEvents);
}

MX_BUILTIN(F_InstanceSprite) {
  const int sprite = ArgInt32(argc, args, 0);
  if (self != nullptr) Command_SetSprite(self, sprite);
}

MX_BUILTIN(F_InstanceIdGet) {
  const int i = ArgInt32(argc, args, 0);
  CInstance* inst = nullptr;
  if (Run_Room != nullptr && i >= 0 && i < Run_Room->m_Active.m_Count) {
    inst = Run_Room->m_Active.m_pFirst;
    for (int k = 0; k < i && inst != nullptr; ++k) inst = inst->m_pNext;
  }
  SetId(result, inst, kNoone);
}

int QJZSL_instance_create(float x, float y, int obj) {
  CInstance* inst = Command_Create(obj, x, y);
  return inst != nullptr ? inst->i_id : static_cast<int>(kNoCreation);
}

void QJZSL_instance_destroy(CInstance* self, CInstance* other, int argc, QJRValue** args) {
  // Only the first two arguments are read: shallow copies of their cells suffice.
  RValue cells[2] = {};
  const int n = argc < 2 ? (argc > 0 ? argc : 0) : 2;
  for (int i = 0; i < n; ++i) cells[i] = args[i] != nullptr ? static_cast<RValue&>(*args[i]) : g_undefined;
  InstanceDestroy(self, other, n, cells);
}

bool QJZSL_instance_exists(CInstance* self, CInstance* other, int obj) {
  for (WithObjIterator it(obj, self, other, false); CInstance* inst = *it; it.Next())
    if (IsLive(inst)) return true;
  return false;
}

int QJZSL_instance_number(CInstance* self, CInstance* other, int obj) {
  if (obj == kTargetSelf) return IsLive(self) ? 1 : 0;
  if (obj == kTargetOther) return IsLive(other) ? 1 : 0;
  return Command_InstanceNumber(obj);
}

void QJZSL_instance_change(CInstance* self, int obj, bool performEvents) {
  if (self != nullptr) Command_Change(self, obj, performEvents);
}
