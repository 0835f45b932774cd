#pragma once
// The collision structure of tree mode (fast collision): the R-tree of instance boxes, the dirty list of
// instances whose box must be refreshed before the next tree use, and the test list of instances the next
// collision pass tests. Every operation does nothing while tree mode is off.
#include "runner/collision/collision_list.h"
#include "runner/collision/rtree.h"

class CInstance;
struct InstanceBBox;

using CollisionTree = RTree<CInstance*, int, float, 6, 2>;
constexpr int COLLISION_TREE_BLOCK_SIZE = 1024;
// More marked instances than this at one removal rebuild the tree instead of removing them one by one.
constexpr int COLLISION_MASS_REMOVAL_THRESHOLD = 250;
static_assert(CollisionTree::MAXNODES == 6 && CollisionTree::MINNODES == 2 && COLLISION_TREE_BLOCK_SIZE == 1024 &&
              COLLISION_MASS_REMOVAL_THRESHOLD == 250);

// The tree, made on first need; null after a mass removal until rebuilt.
extern CollisionTree* g_tree;
// Set by the first query over all instances: every instance whose object has collisions enabled then
// stays in the tree.
extern bool g_fast_collision_add_all_objects;
CollisionList& CollisionDirtyList();
CollisionList& CollisionTestList();

// The instance moved or changed shape: to the front of the dirty list (and of the test list when its object
// takes part in a collision event), when its object takes part in collisions or is tracked, or it is solid.
void CollisionMarkDirty(CInstance* inst);
// To the front of the test list when its object takes part in a collision event.
void CollisionMarkTest(CInstance* inst);
// A new instance entered the room: its box is computed (entering the tree when eligible) and it is marked
// for testing.
void CollisionInsert(CInstance* inst);
// The instance is going: out of the tree and off both lists.
void CollisionRemove(CInstance* inst);
// The box was recomputed: the tree entry follows it when the instance is eligible (an unchanged box that is
// already in the tree stays).
void CollisionUpdate(CInstance* inst, const InstanceBBox& old, const InstanceBBox& now);
// Refreshes the box and tree entry of every instance on the dirty list, then empties it.
void UpdateTree();
// A fresh tree of the current room's active instances; `clearQueryFlags` first clears every object's
// collision-tracked flag.
void RebuildTree(bool clearQueryFlags);
// A fresh empty tree and empty lists (game start and end).
void CleanCollisions();
// The room is about to delete `markedCount` instances at once: in tree mode with more than 250 the tree is
// dropped (true), and the caller runs RebuildTree(false) after deleting them.
bool CollisionDropTreeForMassRemoval(int markedCount);
// Enters the instance's current box into the tree (made when missing) and sets its in-tree flag; the caller
// has checked that it is not in the tree yet.
void CollisionTreeInsert(CInstance* inst);
// Drops the tree outright (a room about to delete many instances at once rebuilds it after).
void CollisionDestroyTree();
// The collision tree's box of an instance box: min and max per axis.
void CollisionTreeRect(const InstanceBBox& box, int min[2], int max[2]);
// How many entries the current collision tree holds for the instance (0 without a tree); with exactly one,
// `min` and `max` get the box it was entered with.
int CollisionTreeEntries(const CInstance* inst, int min[2], int max[2]);
