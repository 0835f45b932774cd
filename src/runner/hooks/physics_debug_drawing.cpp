/*
 * Points the physics debug views at the ordinary colour, line, triangle and ellipse routines.
 */
#include "runner/hooks/physics_debug_drawing.h"

#include "gfx/shape_draw.h"
#include "physics/physics_debug_render.h"

void INITIALIZE_Physics_DebugDrawing() {
  g_PhysicsDebugDrawing = {QJZSL_draw_set_colour, GR_Draw_Line, GR_Draw_Triangle, GR_Draw_Ellipse};
}
