#pragma once
// The collision structure's view of instance changes, and the option that selects it.
class CInstance;

// Fast collision: the collision pass, spatial queries and tree upkeep use the collision tree instead of the
// object pair list (set by the options chunk).
extern bool option_use_fast_collision;

// Tells the collision structure that the instance moved or changed shape. The structure's dirty and test
// lists belong to the fast-collision option, which is not built yet, so nothing is recorded.
void CollisionMarkDirty(CInstance* inst);
