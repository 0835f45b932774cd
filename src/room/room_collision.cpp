/*
 * Holds the collision hooks, set to the runner's routines initially and on reset.
 */
#include "room/room_collision.h"

#include "runner/collision/collision.h"

RoomCollisionHooks g_RoomCollision = {CollisionInsert, CollisionDestroyTree, RebuildTree};

void RoomCollision_Reset() { g_RoomCollision = {CollisionInsert, CollisionDestroyTree, RebuildTree}; }
