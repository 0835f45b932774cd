/*
 * Binds the legacy 3D script built-ins to the graphics layer. Handlers read float arguments
 * through F and pass them on. The world-transform handlers are templates instantiated once per
 * GR_3D_Transform function, so one body serves every setter and adder of the same arity. Four
 * registration arrays are each sized by their header constant. The first three are kOldGeneration;
 * draw_set_lighting is kNewGeneration and shares F_D3DSetLighting with d3d_set_lighting. The
 * lighting wish is kept in g_LightingEnabled as well as sent to the renderer.
 */
#include "draw/d3d_functions.h"

#include <algorithm>
#include <cmath>

#include "code/builtin_result.h"
#include "core/argument_getters.h"
#include "core/float_to_int.h"
#include "draw/create_array.h"
#include "gfx/projection_3d.h"
#include "gfx/render_setters.h"
#include "gfx/world_transform.h"

namespace {
float F(RValue* args, int i) { return QJGetFloat(args, i); }

// Scripts take truth as a real, 1 or 0.
void SetBoolResult(RValue& result, bool value) { Result_SetReal(result, value ? 1.0 : 0.0); }

// A fog distance as the 16-bit value the fog setter takes, held at its ends rather than wrapped.
short FogDistance(RValue* args, int i) {
  // Clamped before narrowing: 40000 becomes 32767 and -40000 becomes -32768. A bare cast to short
  // would turn 40000 into -25536.
  return static_cast<short>(std::clamp(QJGetInt32(args, i), -32768, 32767));
}

// -- mode and render switches ----------------------------------------------------------------------------

MX_BUILTIN(F_D3DStart) {
  // d3d_start and d3d_end always answer 1.
  GR_3D_Set_Mode(true);
  Result_SetReal(result, 1.0);
}
MX_BUILTIN(F_D3DEnd) {
  GR_3D_Set_Mode(false);
  Result_SetReal(result, 1.0);
}
MX_BUILTIN(F_D3DSetPerspective) { GR_D3D_Set_Perspective(QJGetBool(args, 0)); }
// d3d_set_hidden is the depth-buffer switch.
MX_BUILTIN(F_D3DSetHidden) { SetZBuffer(QJGetBool(args, 0)); }
MX_BUILTIN(F_D3DSetDepth) { GR_3D_Set_Depth(F(args, 0)); }
MX_BUILTIN(F_D3DSetShading) { GR_D3D_Set_Shading(QJGetBool(args, 0)); }
MX_BUILTIN(F_D3DSetFog) {
  const bool on = QJGetBool(args, 0);
  // The colour real is rounded under the current rounding mode, so 2.5 gives 2 by default, before
  // DoubleToInt32Wrap makes it an int. The two distances go through FogDistance.
  const int colour = DoubleToInt32Wrap(std::nearbyint(QJGetReal(args, 1)));
  GR_D3D_Set_Fog(on, colour, FogDistance(args, 2), FogDistance(args, 3));
}
MX_BUILTIN(F_D3DSetCulling) { GR_D3D_Set_Culling(QJGetBool(args, 0)); }
MX_BUILTIN(F_D3DSetZWriteEnable) { GR_D3D_Set_Z_Write_Enable(QJGetBool(args, 0)); }
MX_BUILTIN(F_D3DSetLighting) {
  // The global is written before the renderer call, so both hold the same wish; both script names
  // land here.
  g_LightingEnabled = QJGetBool(args, 0);
  GR_D3D_Set_Lighting(g_LightingEnabled);
}

// -- projections ----------------------------------------------------------------------------------------

MX_BUILTIN(F_D3DSetProjection) {
  // The nine floats go through in argument order.
  GR_3D_Projection_LookAt(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                          F(args, 7), F(args, 8));
}
MX_BUILTIN(F_D3DSetProjectionExt) {
  GR_3D_Projection_LookAt_Ext(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                              F(args, 7), F(args, 8), F(args, 9), F(args, 10), F(args, 11), F(args, 12));
}
MX_BUILTIN(F_D3DSetProjectionOrtho) {
  GR_3D_Projection_Ortho(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
MX_BUILTIN(F_D3DSetProjectionPerspective) {
  GR_3D_Projection_Perspective(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}

// -- world transform --------------------------------------------------------------------------------------

template <void (*Transform)(float, float, float)>
void Vector3(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // Each instantiation has the built-in handler's signature, so it goes straight into a table row;
  // result is left untouched.
  Transform(F(args, 0), F(args, 1), F(args, 2));
}
template <void (*Transform)(float)>
void Angle(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Transform(F(args, 0));
}
template <void (*Transform)(float, float, float, float)>
void AxisAngle(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Transform(F(args, 0), F(args, 1), F(args, 2), F(args, 3));
}

MX_BUILTIN(F_D3DTransformSetIdentity) { GR_3D_Transform_Set_Identity(); }
MX_BUILTIN(F_D3DTransformStackClear) { GR_3D_Transform_Stack_Clear(); }
template <bool (*Operation)()>
void StackOperation(RValue& result, CInstance*, CInstance*, int, RValue*) {
  // Answers the stack call's bool as 1 or 0, e.g. a call answering false gives 0.
  SetBoolResult(result, Operation());
}
MX_BUILTIN(F_D3DTransformVertex) {
  // The three locals are handed to GR_3D_TransformVertex and read again afterwards, so the array
  // holds the point as that call leaves them.
  float x = F(args, 0), y = F(args, 1), z = F(args, 2);
  GR_3D_TransformVertex(x, y, z);
  const float point[3] = {x, y, z};
  // A three-element array of reals: x, y, z.
  CreateArray(&result, point, 3);
}
}  // namespace

// The argument counts match the reads: d3d_set_fog reads indices 0 to 3, hence 4.
const ConditionalRegistration g_D3DModeFunctionRows[D3D_MODE_FUNCTION_COUNT] = {
    {{"d3d_start", F_D3DStart, 0, true}, kOldGeneration},
    {{"d3d_end", F_D3DEnd, 0, true}, kOldGeneration},
    {{"d3d_set_perspective", F_D3DSetPerspective, 1, true}, kOldGeneration},
    {{"d3d_set_hidden", F_D3DSetHidden, 1, true}, kOldGeneration},
    {{"d3d_set_depth", F_D3DSetDepth, 1, true}, kOldGeneration},
    {{"d3d_set_shading", F_D3DSetShading, 1, true}, kOldGeneration},
    {{"d3d_set_fog", F_D3DSetFog, 4, true}, kOldGeneration},
    {{"d3d_set_culling", F_D3DSetCulling, 1, true}, kOldGeneration},
    {{"d3d_set_zwriteenable", F_D3DSetZWriteEnable, 1, true}, kOldGeneration},
};

// Rows naming the same template with different functions share one body: the translation and
// scaling setters and adders all use Vector3, and the six single-axis rotations use Angle.
const ConditionalRegistration g_D3DTransformFunctionRows[D3D_TRANSFORM_FUNCTION_COUNT] = {
    {{"d3d_set_projection", F_D3DSetProjection, 9, true}, kOldGeneration},
    {{"d3d_set_projection_ext", F_D3DSetProjectionExt, 13, true}, kOldGeneration},
    {{"d3d_set_projection_ortho", F_D3DSetProjectionOrtho, 5, true}, kOldGeneration},
    {{"d3d_set_projection_perspective", F_D3DSetProjectionPerspective, 5, true}, kOldGeneration},
    {{"d3d_transform_set_identity", F_D3DTransformSetIdentity, 0, true}, kOldGeneration},
    {{"d3d_transform_set_translation", Vector3<GR_3D_Transform_Set_Translation>, 3, true}, kOldGeneration},
    {{"d3d_transform_set_scaling", Vector3<GR_3D_Transform_Set_Scaling>, 3, true}, kOldGeneration},
    {{"d3d_transform_set_rotation_x", Angle<GR_3D_Transform_Set_Rotation_X>, 1, true}, kOldGeneration},
    {{"d3d_transform_set_rotation_y", Angle<GR_3D_Transform_Set_Rotation_Y>, 1, true}, kOldGeneration},
    {{"d3d_transform_set_rotation_z", Angle<GR_3D_Transform_Set_Rotation_Z>, 1, true}, kOldGeneration},
    {{"d3d_transform_set_rotation_axis", AxisAngle<GR_3D_Transform_Set_Rotation_Axis>, 4, true}, kOldGeneration},
    {{"d3d_transform_add_translation", Vector3<GR_3D_Transform_Add_Translation>, 3, true}, kOldGeneration},
    {{"d3d_transform_add_scaling", Vector3<GR_3D_Transform_Add_Scaling>, 3, true}, kOldGeneration},
    {{"d3d_transform_add_rotation_x", Angle<GR_3D_Transform_Add_Rotation_X>, 1, true}, kOldGeneration},
    {{"d3d_transform_add_rotation_y", Angle<GR_3D_Transform_Add_Rotation_Y>, 1, true}, kOldGeneration},
    {{"d3d_transform_add_rotation_z", Angle<GR_3D_Transform_Add_Rotation_Z>, 1, true}, kOldGeneration},
    {{"d3d_transform_add_rotation_axis", AxisAngle<GR_3D_Transform_Add_Rotation_Axis>, 4, true}, kOldGeneration},
    {{"d3d_transform_stack_clear", F_D3DTransformStackClear, 0, true}, kOldGeneration},
    {{"d3d_transform_stack_empty", StackOperation<GR_3D_Transform_Stack_Empty>, 0, true}, kOldGeneration},
    {{"d3d_transform_stack_push", StackOperation<GR_3D_Transform_Stack_Push>, 0, true}, kOldGeneration},
    {{"d3d_transform_stack_pop", StackOperation<GR_3D_Transform_Stack_Pop>, 0, true}, kOldGeneration},
    {{"d3d_transform_stack_top", StackOperation<GR_3D_Transform_Stack_Top>, 0, true}, kOldGeneration},
    {{"d3d_transform_stack_discard", StackOperation<GR_3D_Transform_Stack_Discard>, 0, true}, kOldGeneration},
    {{"d3d_transform_vertex", F_D3DTransformVertex, 3, true}, kOldGeneration},
};

const ConditionalRegistration g_D3DLightingFunctionRows[D3D_LIGHTING_FUNCTION_COUNT] = {
    {{"d3d_set_lighting", F_D3DSetLighting, 1, true}, kOldGeneration},
};

// Newer data files reach the same handler as d3d_set_lighting under this name.
const ConditionalRegistration g_DrawLightingFunctionRows[DRAW_LIGHTING_FUNCTION_COUNT] = {
    {{"draw_set_lighting", F_D3DSetLighting, 1, true}, kNewGeneration},
};
