/*
 * Empty bodies for the collision entry points: each call returns at once and records nothing.
 */
#include "runner/collision.h"

void CollisionMarkDirty(CInstance*) {}
void CollisionUpdate(CInstance*, const InstanceBBox&, const InstanceBBox&) {}
void CollisionRemove(CInstance*) {}
void CollisionInsert(CInstance*) {}
void RebuildTree(bool) {}
