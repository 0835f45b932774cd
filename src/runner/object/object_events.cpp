// Inheritance of handlers between object types: parents linked at load, the ancestors' handlers copied into
// each map, and collision handlers with an object extended to that object's descendants.
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/timing.h"
#include "runner/event/event.h"
#include "runner/object/object_load.h"
#include "runner/object/object_type.h"

namespace {

// The scratch list of (collision handler, other object) pairs of one expansion: 256 pairs at first, doubled
// when full.
constexpr int kEventCacheStart = 256;
CEvent** g_EventCache = nullptr;
CObjectTW** g_EventObjs = nullptr;
int g_EventCacheSize = 0;

void PushEventPair(int count, CEvent* event, CObjectTW* other) {
  if (count >= g_EventCacheSize) {
    const int size = g_EventCacheSize == 0 ? kEventCacheStart : g_EventCacheSize * 2;
    g_EventCache = static_cast<CEvent**>(
        MemoryManager::ReAlloc(g_EventCache, sizeof(CEvent*) * static_cast<size_t>(size), MX_TAG, true));
    g_EventObjs = static_cast<CObjectTW**>(
        MemoryManager::ReAlloc(g_EventObjs, sizeof(CObjectTW*) * static_cast<size_t>(size), MX_TAG, true));
    g_EventCacheSize = size;
  }
  g_EventCache[count] = event;
  g_EventObjs[count] = other;
}

// Gives each descendant of `other` the handler unless the map already has a collision handler with it; an
// object that has one keeps it for its own descendants too.
void AddEventForChildrenRecursively(CObjectTW* self, CEvent* event, CObjectTW* other) {
  CObjectChildrenMap& children = other->m_childrenMap;
  for (int i = 0; i < children.Size(); ++i) {
    if (!children.Used(i)) continue;
    CObjectTW* child = children.Elements()[i].v;
    const unsigned long long key = EventKey(EVENT_COLLISION, child->m_ID);
    if (self->m_eventsMap.Find(key) != nullptr) continue;
    self->m_eventsMap.Insert(key, event);
    AddEventForChildrenRecursively(self, event, child);
  }
}

template <typename Fn>
void ForEachObject(Fn fn) {
  for (auto* n = g_ObjectHash.First(); n != nullptr; n = g_ObjectHash.Next(n)) fn(n->m_pObj);
}

}  // namespace

void CObjectTW::CopyParentEvents() {
  // Bounded by the object count: parent chains of the table are free of cycles, this keeps a bad one finite.
  int steps = 0;
  for (int parent = m_parent; parent >= 0 && steps <= g_ObjectNumber; ++steps) {
    CObjectTW* ancestor = g_ObjectHash.Find(parent);
    if (ancestor == nullptr) return;
    CObjectEventMap& map = ancestor->m_eventsMap;
    for (int i = 0; i < map.Size(); ++i)
      if (map.Used(i) && m_eventsMap.Find(map.Elements()[i].k) == nullptr)
        m_eventsMap.Insert(map.Elements()[i].k, map.Elements()[i].v);
    parent = ancestor->m_parent;
  }
}

void CObjectTW::ExpandCollisionEvents() {
  if ((m_Flags & OBJECT_FLAG_EXPANDED) != 0) return;
  if (m_pParent != nullptr && (m_pParent->m_Flags & OBJECT_FLAG_EXPANDED) == 0) m_pParent->ExpandCollisionEvents();

  int count = 0;
  for (int i = 0; i < m_eventsMap.Size(); ++i) {
    if (!m_eventsMap.Used(i)) continue;
    const auto& e = m_eventsMap.Elements()[i];
    if (EventKeyType(e.k) != EVENT_COLLISION) continue;
    CObjectTW* other = g_ObjectHash.Find(EventKeyNumber(e.k));
    if (other != nullptr && other->m_childrenMap.Count() > 0) PushEventPair(count++, e.v, other);
  }
  for (int i = 0; i < count; ++i) AddEventForChildrenRecursively(this, g_EventCache[i], g_EventObjs[i]);

  if (m_pParent != nullptr) {
    CObjectEventMap& map = m_pParent->m_eventsMap;
    for (int i = 0; i < map.Size(); ++i) {
      if (!map.Used(i)) continue;
      const auto& e = map.Elements()[i];
      if (EventKeyType(e.k) == EVENT_COLLISION && Object_Exists(EventKeyNumber(e.k)) &&
          m_eventsMap.Find(e.k) == nullptr)
        m_eventsMap.Insert(e.k, e.v);
    }
  }
  m_Flags |= OBJECT_FLAG_EXPANDED;
}

void CObjectTW::SetInCollisionRecursive() {
  if ((m_Flags & (OBJECT_FLAG_COLLISION_EVENT | OBJECT_FLAG_COLLISION_TRACKED)) != 0) return;
  m_Flags |= OBJECT_FLAG_COLLISION_TRACKED;
  for (int i = 0; i < m_childrenMap.Size(); ++i)
    if (m_childrenMap.Used(i)) m_childrenMap.Elements()[i].v->SetInCollisionRecursive();
}

int Object_FindParentCycle() {
  int found = -1;
  ForEachObject([&](CObjectTW* object) {
    if (found >= 0) return;
    // Floyd's two cursors over parent indices: they meet only on a cycle.
    auto parentOf = [](int index) {
      CObjectTW* o = index >= 0 && index < OBJECT_PARENT_LIMIT ? g_ObjectHash.Find(index) : nullptr;
      return o != nullptr ? o->m_parent : -1;
    };
    int slow = object->m_ID;
    int fast = object->m_ID;
    for (;;) {
      slow = parentOf(slow);
      fast = parentOf(parentOf(fast));
      if (slow < 0 || fast < 0) return;
      if (slow == fast) {
        found = object->m_ID;
        return;
      }
    }
  });
  return found;
}

void PatchParents() {
  ForEachObject([](CObjectTW* object) {
    const int parent = object->m_parent;
    CObjectTW* record = parent >= 0 && parent < OBJECT_PARENT_LIMIT ? g_ObjectHash.Find(parent) : nullptr;
    if (record == nullptr) return;
    object->m_pParent = record;
    record->m_childrenMap.Insert(object->m_ID, object);
  });
  const int64_t start = Timing_Time();
  ForEachObject([](CObjectTW* object) { object->CopyParentEvents(); });
  ForEachObject([](CObjectTW* object) { object->ExpandCollisionEvents(); });
  rel_csol->Output("Collision Event time(microsecs)=%ld\n", static_cast<long>(Timing_Time() - start));
}

void FINALIZE_Object_EventCache() {
  MemoryManager::Free(g_EventCache);
  MemoryManager::Free(g_EventObjs);
  g_EventCache = nullptr;
  g_EventObjs = nullptr;
  g_EventCacheSize = 0;
}
