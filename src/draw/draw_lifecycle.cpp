/*
 * Registers the drawing and 3D built-in families by adding each segment's row table to the
 * function table in a fixed order. The legacy tile rows are added one at a time, and two steps sit
 * between registrations: the newer generation's drawing colour and the matrix stack reset. The
 * module's family list calls InitGraphicFunctions first and Init3DFunctions second.
 */
#include "draw/draw_lifecycle.h"

#include "draw/colour_shape_functions.h"
#include "draw/d3d_functions.h"
#include "draw/display_window_functions.h"
#include "draw/gpu_state_functions.h"
#include "draw/light_functions.h"
#include "draw/matrix_functions.h"
#include "draw/model_functions.h"
#include "draw/prim_functions.h"
#include "draw/skeleton_function_rows.h"
#include "draw/sprite_draw_functions.h"
#include "draw/surface_functions.h"
#include "draw/text_functions.h"
#include "draw/texture_functions.h"
#include "gfx/gfx_lifecycle.h"
#include "room/legacy_tile_functions.h"
#include "runner/load/game_flags.h"

// The drawing family's segments in their registration order; the legacy tile segment stands at its place.
void InitGraphicFunctions() {
  // The display and window rows are added first, so they come before every other graphics segment.
  Function_AddRows(g_DisplayFunctionRows, DISPLAY_FUNCTION_COUNT);
  Function_AddRows(g_ColourShapeFunctionRows, COLOUR_SHAPE_FUNCTION_COUNT);
  Function_AddRows(g_TextureFunctionRows, TEXTURE_FUNCTION_COUNT);
  Function_AddRows(g_TextFunctionRows, TEXT_FUNCTION_COUNT);
  Function_AddRows(g_SpriteDrawFunctionRows, SPRITE_DRAW_FUNCTION_COUNT);
  Function_AddRows(g_CornerIdFunctionRows, CORNER_ID_FUNCTION_COUNT);
  // This segment is a plain array of BuiltinRegistration rows rather than a counted table, so it
  // is walked here and each name, routine, argument count and flag goes to Function_Add.
  for (const BuiltinRegistration& row : g_LegacyTileFunctionRows)
    Function_Add(row.name, row.routine, row.argc, row.flag);
  Function_AddRows(g_SurfaceFunctionRows, SURFACE_FUNCTION_COUNT);
  Function_AddRows(g_SkeletonFunctionRows, SKELETON_FUNCTION_COUNT);
  // The vector anti-aliasing rows close the graphic family.
  Function_AddRows(g_SwfAAFunctionRows, SWF_AA_FUNCTION_COUNT);
}
// The 3D family's segments in their registration order; the script matrix stack starts with its identity.
void Init3DFunctions() {
  Function_AddRows(g_D3DModeFunctionRows, D3D_MODE_FUNCTION_COUNT);
  Function_AddRows(g_D3DPrimitiveFunctionRows, D3D_PRIMITIVE_FUNCTION_COUNT);
  Function_AddRows(g_D3DTransformFunctionRows, D3D_TRANSFORM_FUNCTION_COUNT);
  Function_AddRows(g_D3DModelFunctionRows, D3D_MODEL_FUNCTION_COUNT);
  Function_AddRows(g_D3DLightFunctionRows, D3D_LIGHT_FUNCTION_COUNT);
  Function_AddRows(g_D3DLightingFunctionRows, D3D_LIGHTING_FUNCTION_COUNT);
  Function_AddRows(g_AlphaBlendFunctionRows, ALPHA_BLEND_FUNCTION_COUNT);
  Function_AddRows(g_MatrixFunctionRows, MATRIX_FUNCTION_COUNT);
  Function_AddRows(g_DrawFlushFunctionRows, DRAW_FLUSH_FUNCTION_COUNT);
  // A newer data file starts drawing in opaque white.
  if (g_isVorn) Draw_Color = 0xFFFFFFFF;
  Function_AddRows(g_MatrixStackFunctionRows, MATRIX_STACK_FUNCTION_COUNT);
  Function_AddRows(g_GpuStateFunctionRows, GPU_STATE_FUNCTION_COUNT);
  Function_AddRows(g_DrawLightFunctionRows, DRAW_LIGHT_FUNCTION_COUNT);
  Function_AddRows(g_DrawLightingFunctionRows, DRAW_LIGHTING_FUNCTION_COUNT);
  Function_AddRows(g_DrawLightGetterRows, DRAW_LIGHT_GETTER_COUNT);
  // The stack is reset only after every 3D row is added, so the family's built-ins start from the
  // identity.
  ResetMatrixStack();
}

// Opaque white, the same word Draw_Color gets above for a newer data file.
uint32_t g_InitialDrawColor = 0xFFFFFFFF;
