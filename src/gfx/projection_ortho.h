#pragma once
// An orthographic projection of a room rectangle turned by an angle (degrees), seen from 16000 in front; y
// points down on the window and up on a surface (the render-target sign). Sprite culling is switched off.
void GR_3D_Projection_Ortho(float x, float y, float w, float h, float angle);
