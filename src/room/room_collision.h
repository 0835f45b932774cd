#pragma once
// The collision structure as rooms reach it: entering an instance, dropping the tree before a mass removal
// and rebuilding it. The entries default to the runner's collision routines; tests put recorders in.
#include "runner/collision/collision.h"

class CInstance;

struct RoomCollisionHooks {
  void (*insert)(CInstance* inst);
  void (*destroyTree)();
  void (*rebuildTree)(bool clearTracked);
};
extern RoomCollisionHooks g_RoomCollision;
// Puts the runner's collision routines back.
void RoomCollision_Reset();

// More than this many instances marked at once make RemoveMarked drop and rebuild the tree in fast-collision
// mode instead of removing them one by one: the collision structure's own threshold.
constexpr int ROOM_MASS_REMOVAL = COLLISION_MASS_REMOVAL_THRESHOLD;
