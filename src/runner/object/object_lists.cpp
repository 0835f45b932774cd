/*
 * Builds the per-event object lists from g_ObjectHash. For each event type, and each number up to
 * that type's bound, obj_has_event holds the indices of the object types with their own or an
 * inherited handler, and obj_numb_event holds how many. Collision handlers instead give index
 * pairs in obj_col_pairs and set OBJECT_FLAG_COLLISION_EVENT on both objects. Create_Object_Lists
 * rebuilds everything, so it has to run again after handlers or parents change;
 * FINALIZE_Object_Lists frees the buffers.
 */
#include "runner/object/object_lists.h"

#include <algorithm>
#include <iterator>

#include "core/memory_manager.h"
#include "resource/game_options.h"
#include "runner/event/event_perform.h"
#include "runner/load/game_flags.h"
#include "runner/object/object_type.h"

ObjectIndexList obj_has_event[OBJECT_LIST_TYPES][OBJECT_LIST_NUMBERS];
int32_t obj_numb_event[OBJECT_LIST_TYPES][OBJECT_LIST_NUMBERS];
ObjectCollisionPair* obj_col_pairs = nullptr;
// Slots allocated, as against obj_col_numb slots used.
int32_t obj_col_capacity = 0;
int32_t obj_col_numb = 0;

namespace {

// Lists and growth steps.
constexpr int32_t kGrowBy = 5;

// bound is the highest event number listed, inclusive.
struct ListBound {
  int type;
  int bound;  // -1: the type's row is only cleared
};
// The collision row only has its counts zeroed, since its bound of -1 runs no loop; CreateColPairs
// covers collisions.
constexpr ListBound kLists[] = {
    {EVENT_CREATE, 0},       {EVENT_DESTROY, 0},  {EVENT_ALARM, 12},      {EVENT_STEP, 16},
    {EVENT_COLLISION, -1},   {EVENT_KEYBOARD, 128}, {EVENT_MOUSE, 128},   {EVENT_OTHER, 128},
    {EVENT_DRAW, 77},        {EVENT_KEYPRESS, 128}, {EVENT_KEYRELEASE, 128}, {EVENT_GESTURE, 128},
    {EVENT_PRE_CREATE, 0},
};

// Grows in fixed steps: capacity 0 becomes 5, then 10.
template <typename T>
void Grow(T*& items, int32_t& capacity) {
  capacity += kGrowBy;
  items = static_cast<T*>(MemoryManager::ReAlloc(items, sizeof(T) * static_cast<size_t>(capacity), MX_TAG, true));
}

void SetCollisionFlag(int index) {
  if (CObjectTW* object = g_ObjectHash.Find(index)) object->m_Flags |= OBJECT_FLAG_COLLISION_EVENT;
}

bool AnyPhysicsObject() {
  for (auto* n = g_ObjectHash.First(); n != nullptr; n = g_ObjectHash.Next(n))
    if (n->m_pObj->m_physicsObject) return true;
  return false;
}

}  // namespace

// Zeroes every count of the type but keeps the buffers, which are then reused. Indices are scanned
// from 0 up to g_ObjectNumber - 1 with gaps skipped, so each list is in ascending index order.
void CreateList(int type, int bound) {
  if (type < 0 || type >= OBJECT_LIST_TYPES) return;
  std::fill(std::begin(obj_numb_event[type]), std::end(obj_numb_event[type]), 0);
  // The bound is clamped so n stays inside the row.
  bound = std::min(bound, OBJECT_LIST_NUMBERS - 1);
  for (int n = 0; n <= bound; ++n) {
    ObjectIndexList& list = obj_has_event[type][n];
    int32_t& count = obj_numb_event[type][n];
    for (int i = 0; i < g_ObjectNumber; ++i) {
      CObjectTW* object = g_ObjectHash.Find(i);
      if (object == nullptr || object->GetEventRecursive(type, n) == nullptr) continue;
      if (count >= list.capacity) Grow(list.objects, list.capacity);
      list.objects[count++] = i;
    }
  }
}

void CreateColPairs() {
  MemoryManager::Free(obj_col_pairs);
  obj_col_pairs = nullptr;
  obj_col_capacity = obj_col_numb = 0;
  // In flag-only mode no pairs are listed and only the flags are set. That requires fast
  // collision, no physics object, and a clear collision-pairs classification bit.
  const bool flagOnly = option_use_fast_collision && !AnyPhysicsObject() &&
                        ((g_FunctionClassifications >> FUNCTION_CLASS_COLLISION_PAIRS) & 1u) == 0;
  for (int i = 0; i < g_ObjectNumber; ++i) {
    CObjectTW* object = g_ObjectHash.Find(i);
    if (object == nullptr) continue;
    for (int j = 0; j < g_ObjectNumber; ++j) {
      if (object->GetEventRecursive(EVENT_COLLISION, j) == nullptr) continue;
      if (!flagOnly) {
        const int lo = std::min(i, j), hi = std::max(i, j);
        // A linear scan of the pairs listed so far, once for each handler found.
        const bool listed = std::any_of(obj_col_pairs, obj_col_pairs + obj_col_numb,
                                        [&](const ObjectCollisionPair& p) { return p.first == lo && p.second == hi; });
        if (listed) continue;
        if (obj_col_numb >= obj_col_capacity) Grow(obj_col_pairs, obj_col_capacity);
        obj_col_pairs[obj_col_numb++] = ObjectCollisionPair{i, j, object, g_ObjectHash.Find(j), 1};
      }
      // Both objects are flagged in either mode.
      object->m_Flags |= OBJECT_FLAG_COLLISION_EVENT;
      SetCollisionFlag(j);
    }
  }
}

void Create_Object_Lists() {
  for (const ListBound& row : kLists) CreateList(row.type, row.bound);
  CreateColPairs();
}

// True only when the type is in kLists, the number is within its bound, and every listed object
// exists with no instances; an empty list is true. Anything out of range is false, and so is any
// collision number.
bool Object_Lists_NobodyListens(int type, int number) {
  if (type < 0 || type >= OBJECT_LIST_TYPES || number < 0) return false;
  const ListBound* row = std::find_if(std::begin(kLists), std::end(kLists),
                                      [type](const ListBound& r) { return r.type == type; });
  if (row == std::end(kLists) || number > row->bound) return false;
  const int32_t* objects = obj_has_event[type][number].objects;
  for (int32_t i = 0; i < obj_numb_event[type][number]; ++i) {
    const CObjectTW* object = g_ObjectHash.Find(objects[i]);
    if (object == nullptr || object->m_Instances.m_Count != 0) return false;
  }
  return true;
}

// Frees every list buffer and the pair array and zeroes all counts, leaving the state as before
// the first build.
void FINALIZE_Object_Lists() {
  for (auto& row : obj_has_event) {
    for (ObjectIndexList& list : row) {
      if (list.capacity <= 0) continue;
      MemoryManager::Free(list.objects);
      list.objects = nullptr;
      list.capacity = 0;
    }
  }
  for (auto& row : obj_numb_event) std::fill(std::begin(row), std::end(row), 0);
  MemoryManager::Free(obj_col_pairs);
  obj_col_pairs = nullptr;
  obj_col_capacity = obj_col_numb = 0;
}
