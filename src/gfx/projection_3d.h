#pragma once
// The legacy 3D projections: each sets the view (and, but for the look-at, the projection) matrix through
// Graphics::SetMatrix, marks the room extents stale, records the projection facts g_ProjIsOrtho, g_ProjNear and
// g_ProjFar, and switches sprite culling off for the orthographic one. s below is the render-target sign
// (+1 on the window, -1 on a surface): y points down on the window and up on a surface.

// The view looks from (fx, fy, fz) at (tx, ty, tz) with the up vector (ux, uy, uz); the projection is kept.
void GR_3D_Projection_LookAt(float fx, float fy, float fz, float tx, float ty, float tz, float ux, float uy,
                             float uz);
// As above, with a perspective projection of a vertical field of view (degrees) and an aspect ratio.
void GR_3D_Projection_LookAt_Ext(float fx, float fy, float fz, float tx, float ty, float tz, float ux, float uy,
                                 float uz, float fov, float aspect, float znear, float zfar);
// An orthographic projection of a room rectangle turned by an angle (degrees), seen from 16000 in front.
void GR_3D_Projection_Ortho(float x, float y, float w, float h, float angle);
// A perspective projection of a room rectangle turned by an angle (degrees), seen from w in front.
void GR_3D_Projection_Perspective(float x, float y, float w, float h, float angle);
