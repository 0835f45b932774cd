#pragma once
// Distances, directions, lengths along a direction, dot products and the angle difference.
#include "code/function_table.h"

MX_BUILTIN(F_PointDistance);
MX_BUILTIN(F_PointDirection);
MX_BUILTIN(F_LengthDirX);
MX_BUILTIN(F_LengthDirY);
MX_BUILTIN(F_PointDistance_3D);
MX_BUILTIN(F_DotProduct);
MX_BUILTIN(F_DotProduct_3D);
MX_BUILTIN(F_DotProduct_Normalised);
MX_BUILTIN(F_DotProduct_3D_Normalised);
MX_BUILTIN(F_MathAngleDifference);

// Fast entries of compiled scripts.
double QJZSL_point_direction(float x1, float y1, float x2, float y2);
double QJZSL_lengthdir_x(float len, float dir);
double QJZSL_lengthdir_y(float len, float dir);
