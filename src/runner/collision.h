#pragma once
// The collision structure's view of instance changes.
class CInstance;
struct InstanceBBox;

// Tells the collision structure that the instance moved or changed shape. The structure's dirty and test
// lists belong to the fast-collision option, which is not built yet, so nothing is recorded.
void CollisionMarkDirty(CInstance* inst);
// Hands the old and new box of an instance to the collision tree; nothing until the tree is built.
void CollisionUpdate(CInstance* inst, const InstanceBBox& old, const InstanceBBox& now);
// Puts the instance into the collision tree; nothing until the tree is built.
void CollisionInsert(CInstance* inst);
// Rebuilds the collision tree from the running room (clearing the objects' collision-tracked flags when
// asked); nothing until the tree is built.
void RebuildTree(bool clearTracked);
// Takes the instance out of the collision tree; nothing until the tree is built.
void CollisionRemove(CInstance* inst);
