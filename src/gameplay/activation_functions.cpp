#include "gameplay/activation_functions.h"

#include "code/builtin_args.h"
#include "core/memory_manager.h"
#include "core/rvalue_conversions.h"
#include "resource/sprite.h"
#include "room/room.h"
#include "runner/instance/instance.h"
#include "runner/instance/with_iterator.h"
#include "runner/object/object_type.h"
#include "runner/step/instance_change.h"

namespace {
constexpr int kAll = -3, kSelf = -1, kOther = -2;
constexpr int kFirstInstanceId = 100000;

InstanceArray g_ActiveList;
InstanceArray g_DeactiveList;

// The rectangle the current region built-in works on, and whether it selects the instances inside it.
struct InstanceRegion {
  bool inside = false;
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};
InstanceRegion g_instanceRegion;
// The keep and remove sets of instance_deactivate_region_special, alive only during its call.
const CObjectSet* g_instanceRegionActivateSet = nullptr;
const CObjectSet* g_instanceRegionDeactivateSet = nullptr;

constexpr uint32_t kStateFlags = INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED;
bool IsLive(const CInstance* inst) { return (inst->m_InstFlags & kStateFlags) == 0; }
// Deactivated and not destroyed.
bool IsExactlyDeactivated(const CInstance* inst) { return (inst->m_InstFlags & kStateFlags) == INSTANCE_FLAG_DEACTIVATED; }

bool ActivationPending() { return g_InstanceActivateDeactive.count != 0; }

// Hands each instance of the list that passes `take` to `visit`, reading the next one first so that the
// visit may change the current instance's state.
template <typename Take, typename Visit>
void WalkList(const CInstanceList& list, Take take, Visit visit) {
  for (CInstance* inst = list.m_pFirst; inst != nullptr;) {
    CInstance* next = inst->m_pNext;
    if (take(inst)) visit(inst);
    inst = next;
  }
}

// Rebuilds `array` with the instances `walkLists` hands on, calling `walk` for each when given. The dirty
// flag is cleared first: a walk that changes a state marks the array dirty again.
template <typename WalkLists>
const InstanceArray& Collect(InstanceArray& array, bool& dirty, InstanceWalk walk, WalkLists walkLists) {
  if (walk == nullptr && !dirty) return array;
  dirty = false;
  array.count = 0;
  if (Run_Room == nullptr) return array;
  walkLists([&](CInstance* inst) {
    array.Push(inst);
    if (walk != nullptr) walk(inst);
  });
  return array;
}

// The region test on the instance's box (recomputed first when out of date).
bool OutsideByBox(CInstance* inst) {
  if ((inst->m_InstFlags & INSTANCE_FLAG_BBOX_DIRTY) != 0) inst->Compute_BoundingBox(true);
  const InstanceBBox& box = inst->i_bbox;
  const InstanceRegion& r = g_instanceRegion;
  return box.bottom < r.top || box.top > r.bottom || box.right < r.left || box.left > r.right;
}
// Activation tests an instance without a sprite or mask by its position.
bool OutsideForActivation(CInstance* inst) {
  if (Sprite_Exists(inst->i_spriteindex) || Sprite_Exists(inst->i_maskindex)) return OutsideByBox(inst);
  const InstanceRegion& r = g_instanceRegion;
  return inst->i_y > r.bottom || inst->i_x < r.left || inst->i_y < r.top || inst->i_x > r.right;
}

void SetRegion(float left, float top, float width, float height, bool inside) {
  g_instanceRegion = {inside, left, top, left + width, top + height};
}

void Deactivate(CInstance* inst) { Instance_QueueActivation(inst, true); }
void Activate(CInstance* inst) { Instance_QueueActivation(inst, false); }

void DeactivateRegionWalk(CInstance* inst) {
  if (OutsideByBox(inst) != g_instanceRegion.inside) Deactivate(inst);
}
void DeactivateRegionSpecialWalk(CInstance* inst) {
  if (g_instanceRegionDeactivateSet->Contains(inst)) {
    Deactivate(inst);
    return;
  }
  if (g_instanceRegionActivateSet->Contains(inst)) return;
  DeactivateRegionWalk(inst);
}
void ActivateRegionWalk(CInstance* inst) {
  if (OutsideForActivation(inst) != g_instanceRegion.inside && IsExactlyDeactivated(inst)) Activate(inst);
}

// The caller stays live after a deactivation by region.
void KeepCaller(CInstance* self, bool notme) {
  if (notme && self != nullptr && IsExactlyDeactivated(self)) Activate(self);
}

// The caller (or other) of -1 (-2), unless destroyed, is queued and made live.
void ActivateTarget(CInstance* inst) {
  if (inst != nullptr && (inst->m_InstFlags & INSTANCE_FLAG_MARKED) == 0) Activate(inst);
}

void ActivateAll() {
  const InstanceArray& dead = GetDeactiveList(nullptr);
  for (int i = 0; i < dead.count; ++i)
    if (IsExactlyDeactivated(dead.items[i])) Activate(dead.items[i]);
}

// The instance's object or one of its ancestors has the index.
bool OfObjectOrDescendant(const CInstance* inst, int obj) {
  return inst->i_objectindex == obj || (inst->m_pObject != nullptr && inst->m_pObject->IsDecendentOf(obj));
}
}  // namespace

void InstanceArray::Push(CInstance* inst) {
  if (count == capacity) {
    const int32_t grownCapacity = capacity == 0 ? 32 : capacity * 2;
    // A refused block (reported by the manager) keeps the list and capacity; the instance is not listed.
    void* grown =
        MemoryManager::ReAlloc(items, sizeof(CInstance*) * static_cast<size_t>(grownCapacity), MX_TAG, true);
    if (grown == nullptr) return;
    items = static_cast<CInstance**>(grown);
    capacity = grownCapacity;
  }
  items[count++] = inst;
}

const InstanceArray& GetActiveList(InstanceWalk walk) {
  return Collect(g_ActiveList, g_ActiveListDirty, walk, [](auto visit) {
    WalkList(Run_Room->m_Active, IsLive, visit);
    // Instances reactivated earlier in this step are still on the deactivated list.
    if (ActivationPending()) WalkList(Run_Room->m_Deactive, IsLive, visit);
  });
}

const InstanceArray& GetDeactiveList(InstanceWalk walk) {
  return Collect(g_DeactiveList, g_DeactiveListDirty, walk, [](auto visit) {
    // Instances deactivated earlier in this step are still on the active list.
    if (ActivationPending()) WalkList(Run_Room->m_Active, IsExactlyDeactivated, visit);
    WalkList(Run_Room->m_Deactive, IsExactlyDeactivated, visit);
  });
}

CObjectSet::CObjectSet(const RValue* value) {
  m_array.v64 = 0;
  m_array.flags = 0;
  m_array.kind = VALUE_UNDEFINED;
  if (value != nullptr && KindOf(value) == VALUE_ARRAY) COPY_RValue(&m_array, value);
}

CObjectSet::~CObjectSet() { FREE_RValue(&m_array); }

bool CObjectSet::IsSet() const { return KindOf(&m_array) == VALUE_ARRAY && m_array.pRefArray != nullptr; }

bool CObjectSet::Contains(const CInstance* inst) const {
  if (!IsSet() || m_array.pRefArray->length <= 0 || m_array.pRefArray->m_Array == nullptr) return false;
  const DynamicArrayOfRValue& row = m_array.pRefArray->m_Array[0];
  for (int i = 0; i < row.length; ++i) {
    const double member = REAL_RValue(&row.arr[i]);
    if (!(member >= -2147483648.0 && member < 2147483648.0)) continue;  // names no object or instance
    const int index = static_cast<int>(member);
    if (index == inst->i_objectindex || index == inst->i_id) return true;
    if (g_ObjectHash.Find(index) != nullptr && inst->m_pObject != nullptr && inst->m_pObject->IsDecendentOf(index))
      return true;
  }
  return false;
}

MX_BUILTIN(F_InstanceDeactivateAll) {
  const bool notme = ArgBool(argc, args, 0);
  const InstanceArray& live = GetActiveList(nullptr);
  for (int i = 0; i < live.count; ++i)
    if (IsLive(live.items[i])) Deactivate(live.items[i]);
  if (notme) ActivateTarget(self);
}

// Each live target is deactivated at once; all of them join the activation queue after the iteration, which
// itself reads that queue.
MX_BUILTIN(F_InstanceDeactivateObject) {
  const int obj = ArgInt32(argc, args, 0);
  InstanceArray changed;
  for (WithObjIterator it(obj, self, other, false); CInstance* inst = *it; it.Next()) {
    if (!IsLive(inst)) continue;
    inst->SetDeactivated(true);
    changed.Push(inst);
  }
  for (int i = 0; i < changed.count; ++i) InstanceQueue_Add(g_InstanceActivateDeactive, changed.items[i]);
  MemoryManager::Free(changed.items);
}

MX_BUILTIN(F_InstanceDeactivateRegion) {
  const float left = ArgFloat(argc, args, 0), top = ArgFloat(argc, args, 1);
  const float width = ArgFloat(argc, args, 2), height = ArgFloat(argc, args, 3);
  const bool inside = ArgBool(argc, args, 4), notme = ArgBool(argc, args, 5);
  SetRegion(left, top, width, height, inside);
  GetActiveList(DeactivateRegionWalk);
  KeepCaller(self, notme);
}

MX_BUILTIN(F_InstanceDeactivateRegionSpecial) {
  const float left = ArgFloat(argc, args, 0), top = ArgFloat(argc, args, 1);
  const float width = ArgFloat(argc, args, 2), height = ArgFloat(argc, args, 3);
  const bool inside = ArgBool(argc, args, 4), notme = ArgBool(argc, args, 5);
  SetRegion(left, top, width, height, inside);
  {
    const CObjectSet keep(ArgValue(argc, args, 6));
    const CObjectSet remove(ArgValue(argc, args, 7));
    g_instanceRegionActivateSet = &keep;
    g_instanceRegionDeactivateSet = &remove;
    GetActiveList(DeactivateRegionSpecialWalk);
    g_instanceRegionActivateSet = g_instanceRegionDeactivateSet = nullptr;
  }
  KeepCaller(self, notme);
}

MX_BUILTIN(F_InstanceActivateAll) { ActivateAll(); }

MX_BUILTIN(F_InstanceActivateObject) { QJZSL_instance_activate_object(self, other, ArgInt32(argc, args, 0)); }

MX_BUILTIN(F_InstanceActivateRegion) {
  const float left = ArgFloat(argc, args, 0), top = ArgFloat(argc, args, 1);
  const float width = ArgFloat(argc, args, 2), height = ArgFloat(argc, args, 3);
  const bool inside = ArgBool(argc, args, 4);
  SetRegion(left, top, width, height, inside);
  GetDeactiveList(ActivateRegionWalk);
}

void QJZSL_instance_activate_object(CInstance* self, CInstance* other, int obj) {
  if (obj == kAll) {
    ActivateAll();
  } else if (obj == kSelf) {
    ActivateTarget(self);
  } else if (obj == kOther) {
    ActivateTarget(other);
  } else if (obj >= kFirstInstanceId) {
    CInstance* inst = CInstance::ms_ID2Instance.Find(obj);
    if (inst != nullptr && IsExactlyDeactivated(inst)) Activate(inst);
  } else if (obj >= 0) {
    const InstanceArray& dead = GetDeactiveList(nullptr);
    for (int i = 0; i < dead.count; ++i) {
      CInstance* inst = dead.items[i];
      if (IsExactlyDeactivated(inst) && OfObjectOrDescendant(inst, obj)) Activate(inst);
    }
  }
}

bool QJZSL_instance_waiting_for_activation(int obj) {
  for (int i = 0; i < g_InstanceActivateDeactive.count; ++i) {
    const CInstance* inst = g_InstanceActivateDeactive.items[i];
    if (inst != nullptr && IsLive(inst) && OfObjectOrDescendant(inst, obj)) return true;
  }
  return false;
}
