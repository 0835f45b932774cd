#pragma once
// The motion and placement built-ins of the calling instance: motion vectors, heading for a point, wrapping
// around the room with a margin, bouncing, moving into and out of contact, random placement, snapping, the
// place tests and the two distance measures. Positions, speeds and angles are single precision. Without a
// calling instance nothing moves and the numeric ones answer their neutral value.
#include "code/function_table.h"

MX_BUILTIN(F_MoveRandom);
MX_BUILTIN(F_PlaceFree);
MX_BUILTIN(F_PlaceEmpty);
MX_BUILTIN(F_PlaceMeeting);
MX_BUILTIN(F_PlaceSnapped);
MX_BUILTIN(F_MoveSnap);
MX_BUILTIN(F_MoveTowardsPoint);
MX_BUILTIN(F_MoveContact);
MX_BUILTIN(F_MoveContactSolid);
MX_BUILTIN(F_MoveContactAll);
MX_BUILTIN(F_MoveOutsideSolid);
MX_BUILTIN(F_MoveOutsideAll);
MX_BUILTIN(F_MoveBounceSolid);
MX_BUILTIN(F_MoveBounceAll);
MX_BUILTIN(F_MoveWrap);
MX_BUILTIN(F_MotionSet);
MX_BUILTIN(F_MotionAdd);
MX_BUILTIN(F_DistanceToPoint);
MX_BUILTIN(F_DistanceToObject);

// Up to `tries` random free places (x drawn before y in every try), keeping the box inside the room when the
// instance has a sprite or mask, snapped down to hsnap and vsnap when they are above 0. A free range of 0
// draws 0 (the generator still steps), so that axis stays at its offset.
void Move_RandomPlace(CInstance* self, int hsnap, int vsnap, int tries);

// Entries of compiled scripts, doing what motion_set, move_snap and place_free do.
void QJZSL_motion_set(CInstance* self, float direction, float speed);
void QJZSL_move_snap(CInstance* self, float hsnap, float vsnap);
bool QJZSL_place_free(CInstance* self, float x, float y);
