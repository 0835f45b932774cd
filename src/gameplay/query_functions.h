#pragma once
// The collision and position queries: which instances lie at a point, in a rectangle, circle, ellipse or on
// a line, which the caller would meet at a place, and the point tests and commands. Single forms give the
// first instance's id or -4 (noone); list forms append the ids of every instance found to a ds_list (after
// what it holds), nearest first when ordered, and give the number found. The five collision queries and
// their lists find nothing for -1 (self) and -2 (other); position_meeting resolves them.
#include "code/function_table.h"

class CInstance;

MX_BUILTIN(F_CollisionPoint);
MX_BUILTIN(F_CollisionPointList);
MX_BUILTIN(F_CollisionRectangle);
MX_BUILTIN(F_CollisionRectangleList);
MX_BUILTIN(F_CollisionCircle);
MX_BUILTIN(F_CollisionCircleList);
MX_BUILTIN(F_CollisionEllipse);
MX_BUILTIN(F_CollisionEllipseList);
MX_BUILTIN(F_CollisionLine);
MX_BUILTIN(F_CollisionLineList);
MX_BUILTIN(F_InstancePosition);
MX_BUILTIN(F_InstancePositionList);
MX_BUILTIN(F_InstancePlace);
MX_BUILTIN(F_InstancePlaceList);
MX_BUILTIN(F_PositionEmpty);
MX_BUILTIN(F_PositionMeeting);
MX_BUILTIN(F_PositionDestroy);
MX_BUILTIN(F_PositionChange);

// An instance of obj covers the point (precise test). In tree mode the point is truncated to whole numbers.
bool QJZSL_position_meeting(CInstance* self, CInstance* other, float x, float y, int obj);
