#include "room/room.h"

#include <atomic>

#include "core/memory_manager.h"
#include "physics/physics_world.h"
#include "resource/game_options.h"
#include "room/layer_manager.h"
#include "room/room_collision.h"
#include "room/room_gc_roots.h"
#include "room/room_load.h"
#include "runner/collision/collision.h"
#include "runner/event/event_perform.h"
#include "runner/instance/instance.h"
#include "runner/load/game_data.h"
#include "runner/load/game_flags.h"
#include "runner/object/object_type.h"
#include "runner/step/instance_change.h"
#include "runner/step/instance_change_depth.h"

CRoom* Run_Room = nullptr;

namespace {
// The collector finds the running room's roots through the hooks; registering them with the definition of
// Run_Room gives them to every program (and test) that can set a room running, before its first collection.
[[maybe_unused]] const bool kGCRootsRegistered = (Room_RegisterGCRoots(), true);
}  // namespace

namespace {
constexpr int kEventCleanUp = 12;

// Takes the instance's own node out of the id map (copies of an instance share its id).
void ForgetId(CInstance* inst) {
  Hash<CInstance>& map = CInstance::ms_ID2Instance;
  for (auto* n = map.BucketFirst(inst->i_id); n != nullptr; n = n->m_pNext) {
    if (n->m_ID == inst->i_id && n->m_pObj == inst) {
      map.Remove(n);
      return;
    }
  }
}

// An object type taking part in no collision event gets the collision-tracked flag when an ancestor has
// either flag, so its instances enter the collision tree.
void MarkCollisionTracked(CObjectTW* object) {
  constexpr uint32_t kEither = OBJECT_FLAG_COLLISION_EVENT | OBJECT_FLAG_COLLISION_TRACKED;
  if (object == nullptr || (object->m_Flags & kEither) != 0) return;
  for (CObjectTW* up = object->m_pParent; up != nullptr && up != object; up = up->m_pParent) {
    if ((up->m_Flags & kEither) != 0) {
      object->m_Flags |= OBJECT_FLAG_COLLISION_TRACKED;
      return;
    }
  }
}
}  // namespace

int32_t StoredCount(const uint8_t* list) { return list != nullptr ? ImageRead<int32_t>(list, 0) : 0; }

uint8_t* StoredRecord(const uint8_t* list, int i) { return ImageRead<uint8_t*>(list, 4 + 8 * int64_t{i}); }

uint32_t CInstanceList::NextSerial() {
  static std::atomic<uint32_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

bool CInstanceList::Holds(const CInstance* inst) const { return inst->m_pList == this && inst->m_ListSerial == m_Serial; }

void CInstanceList::Append(CInstance* inst) {
  inst->m_pNext = nullptr;
  inst->m_pPrev = m_pLast;
  if (m_pLast != nullptr) m_pLast->m_pNext = inst; else m_pFirst = inst;
  m_pLast = inst;
  inst->m_pList = this;
  inst->m_ListSerial = m_Serial;
  ++m_Count;
}

void CInstanceList::InsertAfter(CInstance* after, CInstance* inst) {
  CInstance* next = after != nullptr ? after->m_pNext : m_pFirst;
  inst->m_pPrev = after;
  inst->m_pNext = next;
  (after != nullptr ? after->m_pNext : m_pFirst) = inst;
  (next != nullptr ? next->m_pPrev : m_pLast) = inst;
  inst->m_pList = this;
  inst->m_ListSerial = m_Serial;
  ++m_Count;
}

void CInstanceList::Remove(CInstance* inst) {
  (inst->m_pPrev != nullptr ? inst->m_pPrev->m_pNext : m_pFirst) = inst->m_pNext;
  (inst->m_pNext != nullptr ? inst->m_pNext->m_pPrev : m_pLast) = inst->m_pPrev;
  inst->m_pNext = inst->m_pPrev = nullptr;
  inst->m_pList = nullptr;
  --m_Count;
}

CRoom::CRoom() {
  for (CBackTW*& b : m_pBackgrounds) b = new CBackTW();
  for (CViewTW*& v : m_pViews) v = new CViewTW();
  Clear();
}

CRoom::~CRoom() {
  CRoom* const running = Run_Room;
  Run_Room = this;
  if (g_isVorn) {
    constexpr uint32_t kSkip = INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED | INSTANCE_FLAG_PERSISTENT;
    for (CInstance* inst = m_Active.m_pFirst; inst != nullptr;) {
      CInstance* next = inst->m_pNext;
      if ((inst->m_InstFlags & kSkip) == 0) Perform_Event(inst, inst, kEventCleanUp, 0);
      inst = next;
    }
  }
  // The running room is back before the clearing, whose collision-tree rebuild is the running room's.
  Run_Room = running == this ? nullptr : running;
  Clear();
  MemoryManager::Free(m_pName);
  m_pName = nullptr;
  for (CBackTW* b : m_pBackgrounds) delete b;
  for (CViewTW* v : m_pViews) delete v;
  delete m_pPhysicsWorld;
  Run_Room = running;
}

void CRoom::Clear() {
  m_width = 640;
  m_height = 480;
  m_speed = 30;
  m_persistent = false;
  m_color = 0xC0C0C0;
  m_showColor = true;
  m_enableViews = false;
  m_clearViewBackground = false;
  m_clearDisplayBuffer = true;
  m_physicsWorld = false;
  for (CBackTW* b : m_pBackgrounds) *b = CBackTW{};
  for (CViewTW* v : m_pViews) *v = CViewTW{};
  MemoryManager::Free(m_pCaption);
  m_pCaption = nullptr;
  MemoryManager::Free(m_pCode);
  m_pCode = nullptr;
  FreeStorage();
  ClearInstances();
  ClearDeactiveInstances();
  MemoryManager::Free(m_pCreatedFromStorage);
  m_pCreatedFromStorage = nullptr;
  m_numCreatedFromStorage = 0;
  ClearTiles();
  CLayerManager::CleanRoomLayers(this);
  g_RoomCollision.rebuildTree(true);
  g_fast_collision_add_all_objects = false;
}

void CRoom::FreeStorage() {
  // Lists are blocks the room made.
  MemoryManager::Free(m_pStoredInstances);
  MemoryManager::Free(m_pStoredTiles);
  ReleaseStoredRecord();
  m_pStoredInstances = m_pStoredTiles = nullptr;
  m_pStoredRecord = nullptr;
}

void CRoom::ReleaseStoredRecord() {
  if (m_ownsStoredRecord && !MemoryInWad(m_pStoredRecord)) MemoryManager::Free(m_pStoredRecord);
  m_ownsStoredRecord = false;
}

void CRoom::InsertByDepth(CInstance* inst) {
  CInstance* after = m_Active.m_pLast;
  while (after != nullptr && after->m_fSortedDepth > inst->i_depth) after = after->m_pPrev;
  m_Active.InsertAfter(after, inst);
  inst->m_fSortedDepth = inst->i_depth;
}

void CRoom::Place(CInstance* inst, bool layerLookup) {
  InsertByDepth(inst);
  CInstance::ms_ID2Instance.Insert(inst->i_id, inst);
  if (layerLookup) {
    const int layer = CLayerManager::GetLayerIDForInstance(this, inst->i_id);
    CLayerManager::AddInstanceToLayer(this, CLayerManager::GetLayerFromID(this, layer), inst);
  } else {
    CLayerManager::AddInstance(this, inst);
  }
  MarkCollisionTracked(inst->m_pObject);
  g_RoomCollision.insert(inst);
}

CInstance* CRoom::AddInstance(float x, float y, int object) {
  auto* inst = new CInstance(x, y, ++room_maxid, object, true);
  inst->CreatePhysicsBody(this);
  Place(inst, false);
  return inst;
}

CInstance* CRoom::AddInstance(float x, float y, int depth, int object) {
  auto* inst = new CInstance(x, y, ++room_maxid, object, true);
  inst->CreatePhysicsBody(this);
  inst->i_depth = static_cast<float>(depth);
  Place(inst, false);
  return inst;
}

CInstance* CRoom::AddInstance(float x, float y, CLayer* layer, int object) {
  if (layer == nullptr) return nullptr;
  auto* inst = new CInstance(x, y, ++room_maxid, object, true);
  inst->CreatePhysicsBody(this);
  inst->i_depth = static_cast<float>(layer->m_depth);
  InsertByDepth(inst);
  CInstance::ms_ID2Instance.Insert(inst->i_id, inst);
  CLayerManager::AddInstanceToLayer(this, layer, inst);
  MarkCollisionTracked(inst->m_pObject);
  g_RoomCollision.insert(inst);
  return inst;
}

void CRoom::AddInstance(CInstance* inst) { Place(inst, false); }

bool CRoom::HoldsInstance(const CInstance* inst) const { return m_Active.Holds(inst) || m_Deactive.Holds(inst); }

void CRoom::RemoveDeadInstance(CInstance* inst) {
  // The deactivated flag changes at once while the move between the lists waits for the end of the pass, so
  // the list is the one the instance is linked on, not the one its flag names.
  if (HoldsInstance(inst)) inst->m_pList->Remove(inst);
}

void CRoom::DeleteInstance(CInstance* inst) {
  CLayerManager::RemoveInstance(this, inst);
  ForgetId(inst);
  RemoveDeadInstance(inst);
  delete inst;
}

void CRoom::RemoveMarked() {
  // Every way of marking an instance counts it, so with none counted there is nothing to remove.
  if (CInstance::ms_markedCount == 0) return;
  const bool mass = CInstance::ms_markedCount > ROOM_MASS_REMOVAL && option_use_fast_collision;
  if (mass) g_RoomCollision.destroyTree();
  // The walk reads one line of each instance (links and flags): the line kRemoveLookahead places on is
  // fetched meanwhile. That instance is never the one freed here, as the hint runs ahead of the walk.
  constexpr int kRemoveLookahead = 8;
  CInstance* ahead = m_Active.m_pFirst;
  for (int k = 0; k < kRemoveLookahead && ahead != nullptr; ++k) ahead = ahead->m_pNext;
  for (CInstance* inst = m_Active.m_pFirst; inst != nullptr;) {
    CInstance* next = inst->m_pNext;  // the instance is freed below
    if (ahead != nullptr) {
      __builtin_prefetch(&ahead->m_pNext);
      ahead = ahead->m_pNext;
    }
    if (inst->IsMarked()) {
      g_InstanceChangeDepth.Remove(inst);
      DeleteInstance(inst);
    }
    inst = next;
  }
  if (mass) g_RoomCollision.rebuildTree(false);
  CInstance::ms_markedCount = 0;
}

void CRoom::UpdateActive() {
  for (CInstance* inst = m_Deactive.m_pFirst; inst != nullptr;) {
    CInstance* next = inst->m_pNext;
    if (!inst->IsDeactivated()) {
      m_Deactive.Remove(inst);
      InsertByDepth(inst);
      if (inst->m_pObject != nullptr) inst->m_pObject->AddInstance(inst);
      CLayerManager::UpdateInstanceActivation(Run_Room, inst);
    }
    inst = next;
  }
  for (CInstance* inst = m_Active.m_pFirst; inst != nullptr;) {
    CInstance* next = inst->m_pNext;
    if (inst->IsDeactivated()) {
      m_Active.Remove(inst);
      m_Deactive.Append(inst);
      if (inst->m_pObject != nullptr) inst->m_pObject->RemoveInstance(inst);
      CLayerManager::UpdateInstanceActivation(Run_Room, inst);
    }
    inst = next;
  }
}

void CRoom::ClearInstances() {
  for (CInstance* inst = m_Active.m_pFirst; inst != nullptr;) {
    CInstance* next = inst->m_pNext;
    CLayerManager::RemoveInstance(this, inst);
    ForgetId(inst);
    g_InstanceChangeArray.Remove(inst);
    g_InstanceChangeDepth.Remove(inst);
    g_InstanceActivateDeactive.Remove(inst);
    delete inst;
    inst = next;
  }
  m_Active = CInstanceList{};
}

void CRoom::ClearDeactiveInstances() {
  for (CInstance* inst = m_Deactive.m_pFirst; inst != nullptr;) {
    CInstance* next = inst->m_pNext;
    CLayerManager::RemoveInstance(this, inst);
    ForgetId(inst);
    delete inst;
    inst = next;
  }
  m_Deactive = CInstanceList{};
}

void CRoom::CleanPersistent() {
  for (CInstance* inst = m_Active.m_pFirst; inst != nullptr;) {
    CInstance* next = inst->m_pNext;
    if ((inst->m_InstFlags & INSTANCE_FLAG_PERSISTENT) != 0) Perform_Event(inst, inst, kEventCleanUp, 0);
    inst = next;
  }
}

void CRoom::ScrollBackground() {
  for (CBackTW* b : m_pBackgrounds) {
    b->x += b->hspeed;
    b->y += b->vspeed;
  }
}
