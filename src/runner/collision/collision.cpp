#include "runner/collision/collision.h"

#include <algorithm>
#include <iterator>

#include "resource/game_options.h"
#include "room/room.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_pool.h"
#include "runner/object/object_type.h"

CollisionTree* g_tree = nullptr;
bool g_fast_collision_add_all_objects = false;

namespace {
CollisionList s_dirty_list;
CollisionList s_test_list;
// Numbers each tree made, so an instance's record of its entries names the tree it belongs to.
uint32_t s_treeGeneration = 1;

bool ObjectFlag(const CInstance* inst, uint32_t flag) {
  return inst->m_pObject != nullptr && (inst->m_pObject->m_Flags & flag) != 0;
}
void** LeafSlot(CInstance* inst) { return &inst->m_treeLeaf; }
// The tree keeps each instance's leaf in the instance, which the tree update reads anyway: there is one
// collision tree at a time, and an instance's slot is read only while its record names that tree.
CollisionTree* MakeTree() {
  ++s_treeGeneration;
  auto* tree = new CollisionTree(COLLISION_TREE_BLOCK_SIZE);
  tree->KeepLeavesInSlots(&LeafSlot);
  return tree;
}
CollisionTree* Tree() {
  if (g_tree == nullptr) g_tree = MakeTree();
  return g_tree;
}
void NewTree() {
  delete g_tree;
  g_tree = MakeTree();
}
// The tree's entries for the instance, as its record keeps them.
bool RecordCurrent(const CInstance* inst) { return g_tree != nullptr && inst->m_treeGeneration == s_treeGeneration; }
// An instance that ever held two entries of one tree keeps this count for that tree: which box is left after
// a removal is unknown.
constexpr int32_t kEntriesUnknown = 1 << 20;
void RecordEntered(CInstance* inst, const int min[2], const int max[2]) {
  if (!RecordCurrent(inst)) {
    inst->m_treeGeneration = s_treeGeneration;
    inst->m_treeEntries = 0;
  }
  inst->m_treeEntries = inst->m_treeEntries == 0 ? 1 : kEntriesUnknown;
  inst->m_treeBox[0] = min[0], inst->m_treeBox[1] = min[1], inst->m_treeBox[2] = max[0], inst->m_treeBox[3] = max[1];
}
void RecordRemoved(CInstance* inst) {
  if (RecordCurrent(inst) && inst->m_treeEntries == 1) inst->m_treeEntries = 0;
}
bool RemoveEntry(CInstance* inst, const int min[2], const int max[2]) {
  // The entry's own box leads straight to it; the search by the given box (then the whole tree) finds the
  // same entry and leaves the same tree, only slower.
  int boxMin[2], boxMax[2];
  bool removed = CollisionTreeEntries(inst, boxMin, boxMax) == 1 && g_tree->RemoveEntered(boxMin, boxMax, inst);
  if (!removed) removed = g_tree->Remove(min, max, inst, true);
  if (removed) RecordRemoved(inst);
  return removed;
}
}  // namespace

CollisionList& CollisionDirtyList() { return s_dirty_list; }
CollisionList& CollisionTestList() { return s_test_list; }

void CollisionTreeRect(const InstanceBBox& box, int min[2], int max[2]) {
  min[0] = std::min(box.left, box.right), max[0] = std::max(box.left, box.right);
  min[1] = std::min(box.top, box.bottom), max[1] = std::max(box.top, box.bottom);
}

int CollisionTreeEntries(const CInstance* inst, int min[2], int max[2]) {
  if (!RecordCurrent(inst)) return 0;
  min[0] = inst->m_treeBox[0], min[1] = inst->m_treeBox[1], max[0] = inst->m_treeBox[2], max[1] = inst->m_treeBox[3];
  return inst->m_treeEntries;
}

void CollisionTreeInsert(CInstance* inst) {
  int min[2], max[2];
  CollisionTreeRect(inst->i_bbox, min, max);
  Tree()->Insert(min, max, inst);
  RecordEntered(inst, min, max);
  inst->m_InstFlags |= INSTANCE_FLAG_IN_COLLISION_TREE;
}

void CollisionMarkDirty(CInstance* inst) {
  if (!option_use_fast_collision || inst->m_pObject == nullptr) return;
  const bool inEvent = ObjectFlag(inst, OBJECT_FLAG_COLLISION_EVENT);
  if (!inEvent && !ObjectFlag(inst, OBJECT_FLAG_COLLISION_TRACKED) && (inst->m_InstFlags & INSTANCE_FLAG_SOLID) == 0)
    return;
  s_dirty_list.MoveToFront(&inst->m_collisionDirtyLink);
  if (inEvent) s_test_list.MoveToFront(&inst->m_collisionTestLink);
}

void CollisionMarkTest(CInstance* inst) {
  if (option_use_fast_collision && ObjectFlag(inst, OBJECT_FLAG_COLLISION_EVENT))
    s_test_list.MoveToFront(&inst->m_collisionTestLink);
}

void CollisionUpdate(CInstance* inst, const InstanceBBox& old, const InstanceBBox& now) {
  if (!option_use_fast_collision || !inst->IsActive() || !ObjectFlag(inst, OBJECT_FLAG_COLLISIONS)) return;
  if ((inst->m_InstFlags & INSTANCE_FLAG_SOLID) == 0 &&
      !ObjectFlag(inst, OBJECT_FLAG_COLLISION_EVENT | OBJECT_FLAG_COLLISION_TRACKED) && !g_fast_collision_add_all_objects)
    return;
  int oldMin[2], oldMax[2], newMin[2], newMax[2];
  CollisionTreeRect(old, oldMin, oldMax);
  CollisionTreeRect(now, newMin, newMax);
  const bool inTree = (inst->m_InstFlags & INSTANCE_FLAG_IN_COLLISION_TREE) != 0;
  const bool same = std::equal(oldMin, oldMin + 2, newMin) && std::equal(oldMax, oldMax + 2, newMax);
  if (same && inTree) return;
  if (inTree) {
    Tree();
    RemoveEntry(inst, oldMin, oldMax);
  }
  CollisionTreeInsert(inst);
}

void CollisionInsert(CInstance* inst) {
  if (!option_use_fast_collision) return;
  Tree();
  inst->Compute_BoundingBox(true);
  CollisionMarkTest(inst);
}

void CollisionRemove(CInstance* inst) {
  if (g_tree != nullptr && (inst->m_InstFlags & INSTANCE_FLAG_IN_COLLISION_TREE) != 0) {
    int min[2], max[2];
    CollisionTreeRect(inst->i_bbox, min, max);
    RemoveEntry(inst, min, max);
    inst->m_InstFlags &= ~INSTANCE_FLAG_IN_COLLISION_TREE;
  }
  CollisionList::Unlink(&inst->m_collisionDirtyLink);
  CollisionList::Unlink(&inst->m_collisionTestLink);
}

namespace {
// Memory hints for the coming removals of the dirty list's instances: the instance kPrefetchSpacing x (s + 1)
// places ahead is at prefetch stage kPrefetchStages - 1 - s, so each instance goes through the stages (its
// own lines, its leaf, the nodes above) before its turn comes. The node each stage reached is kept for the
// next stage in a slot of the instance's place in the walk (the list only loses its first instance between
// calls), so the recorded leaf is read once per instance. Only reads; nothing changes.
constexpr int kPrefetchStages = 5;
constexpr int kPrefetchSpacing = 2;
constexpr uint32_t kHintSlots = 16;
static_assert(kHintSlots > kPrefetchStages * kPrefetchSpacing);
struct DirtyHint {
  const CInstance* inst;
  const CollisionTree::Node* node;
  uint32_t treeGeneration;  // the tree the node belongs to
};
DirtyHint s_hints[kHintSlots];

void PrefetchDirtyAhead(uint32_t place) {
  if (g_tree == nullptr) return;
  const CollisionLink* head = &s_dirty_list.m_head;
  const CollisionLink* link = head->m_pNext;
  for (int s = kPrefetchStages - 1; s >= 0; --s) {
    for (int k = 0; k < kPrefetchSpacing; ++k) {
      link = link->m_pNext;
      if (link == head) return;
    }
    if (s == 0) break;  // the farthest: its own lines, below
    const CInstance* inst = link->m_pInstance;
    DirtyHint& hint = s_hints[(place + static_cast<uint32_t>(kPrefetchSpacing * (kPrefetchStages - s))) % kHintSlots];
    if (s == 1) {
      // The leaf recorded in the instance is only read for an instance entered in the current tree.
      hint = DirtyHint{inst, RecordCurrent(inst) ? g_tree->PrefetchLeaf(link->m_pInstance) : nullptr, s_treeGeneration};
    } else if (hint.inst == inst && hint.node != nullptr && hint.treeGeneration == s_treeGeneration) {
      hint.node = CollisionTree::PrefetchParent(hint.node);
    }
  }
  // The farthest instance's own lines (links, box, tree entry), which its update reads; then the link after
  // it, so that the next call's walk finds it at hand.
  link->m_pInstance->PrefetchTreeUpdateLines();
  CollisionTree::PrefetchLine(link->m_pNext);
}
}  // namespace

void UpdateTree() {
  if (!option_use_fast_collision) return;
  std::fill(std::begin(s_hints), std::end(s_hints), DirtyHint{});
  // The list runs most recently marked first, so the instances a walk in creation order marked stand in
  // reverse creation order: the lines of the update of the instance made 16 before this one are asked for
  // too, by address (see InstancePool_PrefetchAhead), further on than the links reach in time.
  const size_t poolBack = InstancePool_LookBackBytes();
  for (uint32_t place = 0; CInstance* inst = s_dirty_list.First(); ++place) {
    PrefetchDirtyAhead(place);
    inst->PrefetchTreeUpdateLines(poolBack);
    // A skeleton with bounding-box attachments gives the box; otherwise the sprite's box.
    if (inst->IsActive()) {
      const InstanceBBox old = inst->i_bbox;
      if (inst->m_pSkeletonAnimation != nullptr && inst->Compute_SkeletonBoundingBox())
        CollisionUpdate(inst, old, inst->i_bbox);
      else
        inst->Compute_BoundingBox(true);
    }
    CollisionList::Unlink(&inst->m_collisionDirtyLink);
  }
}

void RebuildTree(bool clearQueryFlags) {
  if (!option_use_fast_collision) return;
  NewTree();
  if (Run_Room == nullptr) return;
  if (clearQueryFlags) {
    for (auto* n = g_ObjectHash.First(); n != nullptr; n = g_ObjectHash.Next(n))
      n->m_pObj->m_Flags &= ~OBJECT_FLAG_COLLISION_TRACKED;
  }
  for (CInstance* inst = Run_Room->m_Active.m_pFirst; inst != nullptr; inst = inst->m_pNext) {
    inst->m_InstFlags = (inst->m_InstFlags | INSTANCE_FLAG_BBOX_DIRTY) & ~INSTANCE_FLAG_IN_COLLISION_TREE;
    CollisionMarkDirty(inst);
    if (inst->IsActive() && ObjectFlag(inst, OBJECT_FLAG_COLLISIONS)) inst->Compute_BoundingBox(true);
  }
  for (CInstance* inst = Run_Room->m_Deactive.m_pFirst; inst != nullptr; inst = inst->m_pNext)
    inst->m_InstFlags &= ~INSTANCE_FLAG_IN_COLLISION_TREE;
}

void CleanCollisions() {
  delete g_tree;
  g_tree = option_use_fast_collision ? MakeTree() : nullptr;
  s_dirty_list.Clear();
  s_test_list.Clear();
}

bool CollisionDropTreeForMassRemoval(int markedCount) {
  if (!option_use_fast_collision || markedCount <= COLLISION_MASS_REMOVAL_THRESHOLD) return false;
  CollisionDestroyTree();
  return true;
}

void CollisionDestroyTree() {
  delete g_tree;
  g_tree = nullptr;
}
