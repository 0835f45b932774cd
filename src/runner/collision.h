#pragma once
// The collision structure's view of instance changes.
class CInstance;

// Tells the collision structure that the instance moved or changed shape. The structure's dirty and test
// lists belong to the fast-collision option, which is not built yet, so nothing is recorded.
void CollisionMarkDirty(CInstance* inst);
