#include "runner/object/object_type.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "runner/event/event.h"
#include "runner/hooks/variable_scope_provision.h"
#include "runner/instance/instance.h"
#include "runner/object/object_lists.h"
#include "runner/object/object_load.h"

Hash<CObjectTW> g_ObjectHash(512);
int g_ObjectNumber = 0;

namespace {
// The variable system reaches instances through the runner's answers; registering them with the definition of
// the object table (which every instance uses) gives them to every program and test that can make an object
// or an instance, before its first variable access and its first data-file reader.
[[maybe_unused]] const bool kVariableScopeRegistered = (Runner_RegisterVariableScope(), true);
}  // namespace

void CObjectInstanceList::Append(CInstance* inst) {
  auto* n = static_cast<CObjectInstanceNode*>(MemoryManager::Alloc(sizeof(CObjectInstanceNode), MX_TAG, true));
  n->m_pObj = inst;
  n->m_pNext = nullptr;
  n->m_pNextSame = nullptr;
  n->m_pPrev = m_pLast;
  (m_pLast != nullptr ? m_pLast->m_pNext : m_pFirst) = n;
  m_pLast = n;
  ++m_Count;
  if (m_pIndex == nullptr) m_pIndex = new Index();
  if (CObjectInstanceNode** first = m_pIndex->Find(inst)) {
    // Already held: the new node is the last of this instance's chain, as it is the last of the list.
    CObjectInstanceNode* same = *first;
    while (same->m_pNextSame != nullptr) same = same->m_pNextSame;
    same->m_pNextSame = n;
  } else {
    m_pIndex->Insert(inst, n);
  }
}

bool CObjectInstanceList::Remove(CInstance* inst) {
  const int slot = m_pIndex != nullptr ? m_pIndex->FindIndex(inst) : -1;
  if (slot < 0) return false;
  CObjectInstanceNode* n = m_pIndex->Elements()[slot].v;
  if (n->m_pNextSame != nullptr)
    m_pIndex->Elements()[slot].v = n->m_pNextSame;
  else
    m_pIndex->Delete(inst);
  (n->m_pPrev != nullptr ? n->m_pPrev->m_pNext : m_pFirst) = n->m_pNext;
  (n->m_pNext != nullptr ? n->m_pNext->m_pPrev : m_pLast) = n->m_pPrev;
  MemoryManager::Free(n);
  --m_Count;
  return true;
}

void CObjectInstanceList::Clear() {
  for (CObjectInstanceNode* n = m_pFirst; n != nullptr;) {
    CObjectInstanceNode* next = n->m_pNext;
    MemoryManager::Free(n);
    n = next;
  }
  m_pFirst = m_pLast = nullptr;
  m_Count = 0;
  delete m_pIndex;
  m_pIndex = nullptr;
}

CObjectTW::CObjectTW(int index, const char* name) : m_ID(index) { SetName(name); }

CObjectTW::~CObjectTW() { Clear(); }

void* CObjectTW::operator new(size_t size) { return MemoryManager::Alloc(size, MX_TAG, true); }
void CObjectTW::operator delete(void* p) { MemoryManager::Free(p); }

void CObjectTW::Clear() {
  // Only the owner frees an event: parents and children share the records, and an expanded collision
  // handler sits under several keys of its owner's map.
  CObjectEventMap::Element* slots = m_eventsMap.Elements();
  for (int i = 0; i < m_eventsMap.Size(); ++i) {
    CEvent* event = m_eventsMap.Used(i) ? slots[i].v : nullptr;
    bool seen = false;
    for (int j = 0; j < i && !seen; ++j) seen = m_eventsMap.Used(j) && slots[j].v == event;
    if (event != nullptr && !seen && event->m_OwnerObjectID == m_ID) delete event;
  }
  m_eventsMap.Clear();
  m_childrenMap.Clear();
  QJStrFree(m_pName);
  m_pName = nullptr;
  m_pParent = nullptr;
  MemoryManager::Free(m_pPhysicsShapePoints);
  m_pPhysicsShapePoints = nullptr;
  m_physicsObject = m_physicsSensor = m_physicsAwake = m_physicsKinematic = false;
  m_physicsShape = m_physicsGroup = 0;
  m_physicsDensity = m_physicsRestitution = m_physicsLinearDamping = m_physicsAngularDamping = 0.0f;
  m_physicsFriction = 0.0f;
  m_physicsShapePointCount = 0;
  m_Instances.Clear();
  m_InstancesRecursive.Clear();
  m_Flags = OBJECT_FLAGS_FRESH;
  m_spriteindex = -1;
  m_depth = 0;
  m_parent = -1;
  m_maskindex = -1;
}

void CObjectTW::SetName(const char* name) {
  QJStrFree(m_pName);
  m_pName = name != nullptr && name[0] != '\0' ? QJStrDup(name) : nullptr;
}

CEvent* CObjectTW::GetEventDirect(int type, int number) {
  CEvent* event = GetEventRecursive(type, number);
  return event != nullptr && event->m_OwnerObjectID == m_ID ? event : nullptr;
}

CEvent* CObjectTW::GetEventRecursive(int type, int number) {
  CEvent** found = m_eventsMap.Find(EventKey(type, number));
  return found != nullptr ? *found : nullptr;
}

void CObjectTW::SetEvent(int type, int number, CEvent* event) {
  m_eventsMap.Insert(EventKey(type, number), event);
}

bool CObjectTW::IsDecendentOf(int index) const {
  // Follows parent indices through the table; bounded by the object count so a damaged chain cannot hang.
  int parent = m_parent;
  for (int steps = 0; parent >= 0 && steps <= g_ObjectNumber; ++steps) {
    if (parent == index) return true;
    CObjectTW* ancestor = g_ObjectHash.Find(parent);
    if (ancestor == nullptr) return false;
    parent = ancestor->m_parent;
  }
  return false;
}

void CObjectTW::AddInstance(CInstance* inst) {
  m_Instances.Append(inst);
  int steps = 0;
  for (CObjectTW* o = this; o != nullptr && steps <= g_ObjectNumber; o = o->m_pParent, ++steps)
    o->m_InstancesRecursive.Append(inst);
}

void CObjectTW::RemoveInstance(CInstance* inst) {
  m_Instances.Remove(inst);
  int steps = 0;
  for (CObjectTW* o = this; o != nullptr && steps <= g_ObjectNumber; o = o->m_pParent, ++steps)
    o->m_InstancesRecursive.Remove(inst);
}

void CObjectTW::ClearInstanceInfo() {
  m_Instances.Clear();
  m_InstancesRecursive.Clear();
}

bool Object_Exists(int index) { return g_ObjectHash.Find(index) != nullptr; }

const char* Object_Name(int index) {
  CObjectTW* object = g_ObjectHash.Find(index);
  return object != nullptr && object->m_pName != nullptr ? object->m_pName : "<undefined>";
}

int Object_Find(const char* name) {
  if (name == nullptr) return -1;
  for (auto* n = g_ObjectHash.First(); n != nullptr; n = g_ObjectHash.Next(n)) {
    const char* own = n->m_pObj->m_pName;
    if (own != nullptr && std::strcmp(own, name) == 0) return n->m_ID;
  }
  return -1;
}

int Object_Add() {
  const int index = g_ObjectNumber;
  char name[32];
  std::snprintf(name, sizeof name, "__newobject%d", index);
  Object_Insert(new CObjectTW(index, name));
  return index;
}

void Object_Insert(CObjectTW* object) {
  g_ObjectHash.Insert(object->m_ID, object);
  if (object->m_ID >= g_ObjectNumber) g_ObjectNumber = object->m_ID + 1;
}

namespace {

// Deletes every entry of an event map whose event's owner matches (the events themselves are not freed).
template <typename Pred>
void RemoveEventEntries(CObjectEventMap& map, Pred ownerMatches) {
  for (int i = 0; i < map.Size();) {
    // A deletion moves the following displaced entries back one slot: slot i is looked at again.
    if (map.Used(i) && ownerMatches(map.Elements()[i].v->m_OwnerObjectID))
      map.Delete(map.Elements()[i].k);
    else
      ++i;
  }
}

}  // namespace

void CObjectTW::ClearParentEvents() {
  RemoveEventEntries(m_eventsMap, [this](int owner) { return owner != m_ID; });
}

bool Object_Delete(int index) {
  CObjectTW* object = g_ObjectHash.Find(index);
  if (object == nullptr) return false;
  // Its instances are left as instances of an index that names no object: no events, no default sprite.
  while (CObjectInstanceNode* n = object->m_Instances.m_pFirst) {
    CInstance* inst = n->m_pObj;
    object->RemoveInstance(inst);  // the first node holding it is this one
    if (inst != nullptr) inst->m_pObject = nullptr;
  }
  std::vector<CObjectTW*> descendants;
  for (auto* n = g_ObjectHash.First(); n != nullptr; n = g_ObjectHash.Next(n))
    if (n->m_pObj != object && n->m_pObj->IsDecendentOf(index)) descendants.push_back(n->m_pObj);
  g_ObjectHash.Delete(index);
  // Handlers it owns are shared by other maps, and its children point at it: unhook both.
  for (auto* n = g_ObjectHash.First(); n != nullptr; n = g_ObjectHash.Next(n)) {
    CObjectTW* other = n->m_pObj;
    if (other->m_pParent == object) other->m_pParent = nullptr;
    other->m_childrenMap.Delete(index);
    RemoveEventEntries(other->m_eventsMap, [index](int owner) { return owner == index; });
  }
  // Descendants inherit again from what is left of their chains; the per-event lists and pairs follow.
  for (CObjectTW* d : descendants) {
    d->ClearParentEvents();
    d->CopyParentEvents();
  }
  delete object;
  Create_Object_Lists();
  return true;
}

void Object_ClearAllInstanceInfo() {
  for (auto* n = g_ObjectHash.First(); n != nullptr; n = g_ObjectHash.Next(n)) n->m_pObj->ClearInstanceInfo();
}

void FINALIZE_Object_Main() {
  // Shared handlers first leave the maps that do not own them, so no object reads a freed one.
  for (auto* n = g_ObjectHash.First(); n != nullptr; n = g_ObjectHash.Next(n)) n->m_pObj->ClearParentEvents();
  g_ObjectHash.Clear(true);
  FINALIZE_Object_EventCache();
  g_ObjectNumber = 0;
}

void FINALIZE_Object_Class() {}
