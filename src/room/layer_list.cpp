// A room's layers: making them, keeping them in depth order, changing depths (with merging of dynamic
// layers), removing them and finding them.
#include <strings.h>

#include <cstdint>
#include <cstring>

#include "core/memory_manager.h"
#include "room/layer_manager.h"
#include "room/room.h"
#include "runner/instance/instance.h"

namespace {
// Allocates strlen+1 bytes so the terminator is copied too. A null name stays null. The copy is
// owned by the layer and freed by ReturnLayerToPool through m_nameOwned.
char* CopyName(const char* name) {
  if (name == nullptr) return nullptr;
  const size_t size = std::strlen(name) + 1;
  auto* copy = static_cast<char*>(MemoryManager::Alloc(size, MX_TAG, false));
  std::memcpy(copy, name, size);
  return copy;
}

// Layer ids come from the shared counter, which is raised to the watermark first. With watermark
// 50 and counter 10, the new id is 51.
CLayer* NewRuntimeLayer(CRoom* room, int depth, const char* name, bool dynamic) {
  CLayer* layer = CLayerManager::GetNewLayer();
  // Run-time ids stay above every id read from the data file.
  if (CLayerManager::m_CurrentLayerID < CLayerManager::m_LayerIDWatermark)
    CLayerManager::m_CurrentLayerID = CLayerManager::m_LayerIDWatermark;
  if (CLayerManager::m_CurrentLayerID == INT32_MAX) {
    // Only a loaded or script-made id at the very top brings the counter here: take the lowest id the room
    // does not use rather than wrapping round to a negative one.
    int32_t id = 1;
    while (CLayerManager::GetLayerFromID(room, id) != nullptr && id < INT32_MAX) ++id;
    layer->m_id = id;
  } else {
    layer->m_id = ++CLayerManager::m_CurrentLayerID;
  }
  layer->m_depth = depth;
  layer->m_pName = CopyName(name);
  layer->m_nameOwned = name != nullptr;
  layer->m_dynamic = dynamic;
  // Links the layer in depth order and registers it in the room's id map, so it can be found at
  // once.
  CLayerManager::InsertLayerIntoActiveList(room, layer);
  return layer;
}

// The dynamic layer `layer` gives its elements to `into` (appended after its last element, deactivated
// instance elements then moved to the end) and leaves the room.
void MergeLayerInto(CRoom* room, CLayer* layer, CLayer* into) {
  LinkedList<CLayerElementBase>& from = layer->m_elements;
  // Each moved element and its instance are repointed to `into` before the chains are joined.
  for (CLayerElementBase* e = from.m_pFirst; e != nullptr; e = e->m_pNext) {
    e->m_layer = into;
    if (e->m_type == eLayerElementType_Instance) {
      CInstance* inst = static_cast<CLayerInstanceElement*>(e)->m_pInstance;
      if (inst != nullptr) inst->m_nLayerID = into->m_id;
    }
  }
  LinkedList<CLayerElementBase>& to = into->m_elements;
  // Splices the whole chain in constant time and adds its count.
  if (from.m_pFirst != nullptr) {
    from.m_pFirst->m_pPrev = to.m_pLast;
    if (to.m_pLast != nullptr)
      to.m_pLast->m_pNext = from.m_pFirst;
    else
      to.m_pFirst = from.m_pFirst;
    to.m_pLast = from.m_pLast;
    to.m_Count += from.m_Count;
  }
  // Empties the source list so the pooled layer keeps no links to elements now owned by `into`.
  from.m_pFirst = from.m_pLast = nullptr;
  from.m_Count = 0;
  CLayerManager::SortDeactivatedInstances(into);
  // The layer is unlinked by hand rather than through RemoveLayer, which would also remove the
  // elements it just gave away.
  room->m_Layers.Remove(layer);
  room->m_LayerLookup.Delete(layer->m_id);
  CLayerManager::ReturnLayerToPool(layer);
}
}  // namespace

CLayer* CLayerManager::AddLayer(CRoom* room, int depth, const char* name) {
  return NewRuntimeLayer(room, depth, name, false);
}

CLayer* CLayerManager::AddDynamicLayer(CRoom* room, int depth) {
  return NewRuntimeLayer(room, depth, nullptr, true);
}

// Walks past every layer of equal or lower depth, so the list stays ascending and a new layer goes
// after its equals. Example: depths 0, 100, 100, 200 with a new 100 inserts it before 200.
void CLayerManager::InsertLayerIntoActiveList(CRoom* room, CLayer* layer) {
  if (room == nullptr || layer == nullptr) return;
  CLayer* before = room->m_Layers.m_pFirst;
  while (before != nullptr && before->m_depth <= layer->m_depth) before = before->m_pNext;
  room->m_Layers.InsertBefore(before, layer);
  room->m_LayerLookup.Insert(layer->m_id, layer);
}

// The m_deleting flag makes a repeated RemoveLayer on a layer already being removed return at
// once. The third parameter is ignored.
void CLayerManager::RemoveLayer(CRoom* room, int id, bool) {
  CLayer* layer = GetLayerFromID(room, id);
  if (layer == nullptr || layer->m_deleting) return;
  layer->m_deleting = true;
  while (layer->m_elements.m_pFirst != nullptr) RemoveElement(room, layer, layer->m_elements.m_pFirst, true);
  room->m_Layers.Remove(layer);
  room->m_LayerLookup.Delete(layer->m_id);
  ReturnLayerToPool(layer);
}

// Elements are removed with false, and the three maps are emptied in bulk at the end rather than
// entry by entry.
void CLayerManager::CleanRoomLayers(CRoom* room) {
  if (room == nullptr) return;
  while (CLayer* layer = room->m_Layers.m_pFirst) {
    while (layer->m_elements.m_pFirst != nullptr)
      RemoveElement(room, layer, layer->m_elements.m_pFirst, false);
    room->m_Layers.Remove(layer);
    ReturnLayerToPool(layer);
  }
  room->m_pLastElementLookedUp = nullptr;
  room->m_LayerLookup.FreeBuckets();
  room->m_ElementLookup.FreeBuckets();
  room->m_InstanceElementLookup.FreeBuckets();
}

// Moving lower puts the layer before its new equals and never merges. Moving higher puts it after
// them, or merges it into the first dynamic one when merge is set and both layers are dynamic.
// Example: depths 0, 50, L(100) with L set to 50 gives 0, L, 50.
void CLayerManager::ChangeLayerDepth(CRoom* room, CLayer* layer, int depth, bool merge) {
  if (room == nullptr || layer == nullptr || layer->m_depth == depth) return;
  const int old = layer->m_depth;
  layer->m_depth = depth;
  LinkedList<CLayer>& list = room->m_Layers;
  if (depth < old) {
    // Before every layer that already has the new depth.
    CLayer* after = layer->m_pPrev;
    while (after != nullptr && after->m_depth >= depth) after = after->m_pPrev;
    // Its neighbour is already lower, so the layer is already in place.
    if (after == layer->m_pPrev) return;
    list.Remove(layer);
    list.InsertAfter(after, layer);
    return;
  }
  // After every layer that already has the new depth; a dynamic layer of that depth may absorb it.
  CLayer* before = layer->m_pNext;
  while (before != nullptr && before->m_depth <= depth) {
    // Example: 0, L(50), 100, dynamic 100, 200 with dynamic L set to 100 merges L into the dynamic
    // 100. If L is not dynamic, it lands before 200.
    if (merge && before->m_depth == depth && before->m_dynamic && layer->m_dynamic) {
      MergeLayerInto(room, layer, before);
      return;
    }
    before = before->m_pNext;
  }
  // The next layer is already deeper, so no relink is needed.
  if (before == layer->m_pNext) return;
  list.Remove(layer);
  list.InsertBefore(before, layer);
}

void CLayerManager::ChangeLayerDepth(CRoom* room, int layerID, int depth, bool merge) {
  ChangeLayerDepth(room, GetLayerFromID(room, layerID), depth, merge);
}

CLayer* CLayerManager::GetLayerFromID(CRoom* room, int id) {
  if (room == nullptr) return nullptr;
  CLayer** found = room->m_LayerLookup.Find(id);
  return found != nullptr ? *found : nullptr;
}

// Case-insensitive match. With duplicate names, the lowest-depth layer wins.
CLayer* CLayerManager::GetLayerFromName(CRoom* room, const char* name) {
  if (room == nullptr || name == nullptr) return nullptr;
  for (CLayer* layer = room->m_Layers.m_pFirst; layer != nullptr; layer = layer->m_pNext)
    if (layer->m_pName != nullptr && strcasecmp(layer->m_pName, name) == 0) return layer;
  return nullptr;
}

int CLayerManager::GetLayerDepth(CRoom* room, int id) {
  CLayer* layer = GetLayerFromID(room, id);
  // A missing layer gives -1, the same as a real depth of -1.
  return layer != nullptr ? layer->m_depth : -1;
}

CLayer* CLayerManager::GetLayerWithDepth(CRoom* room, int depth, bool dynamicOnly) {
  if (room == nullptr) return nullptr;
  // The sorted list lets the scan stop once depths pass the target, and the first match is
  // returned.
  for (CLayer* layer = room->m_Layers.m_pFirst; layer != nullptr && layer->m_depth <= depth;
       layer = layer->m_pNext)
    if (layer->m_depth == depth && (!dynamicOnly || layer->m_dynamic)) return layer;
  return nullptr;
}

int CLayerManager::GetNumLayersInRoom(CRoom* room) { return room != nullptr ? room->m_Layers.m_Count : 0; }

CLayer* CLayerManager::GetNthLayerInRoom(CRoom* room, int n) {
  if (room == nullptr || n < 0 || n >= room->m_Layers.m_Count) return nullptr;
  CLayer* layer = room->m_Layers.m_pFirst;
  while (n-- > 0) layer = layer->m_pNext;
  return layer;
}

// Checks that depths never decrease along the list, the order the insert and depth-change paths
// keep. A null room counts as ordered.
bool IsLayerListInOrder(CRoom* room) {
  if (room == nullptr) return true;
  for (CLayer* layer = room->m_Layers.m_pFirst; layer != nullptr && layer->m_pNext != nullptr;
       layer = layer->m_pNext)
    if (layer->m_pNext->m_depth < layer->m_depth) return false;
  return true;
}
