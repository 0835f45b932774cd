/*
 * Binds the legacy 3D script built-ins to the primitive builder. Each handler reads its arguments
 * by position, as floats, 32-bit integers, a bool or a pointer-or-integer texture, and passes them
 * unchanged to the matching GR_3D_ routine. The registration table then maps each script name,
 * with its argument count, to a handler. The color and colour spellings share one handler, and the
 * box and round shapes share templates. Every row is marked kOldGeneration, and no handler here
 * touches its result.
 */
#include "draw/prim_functions.h"

#include "core/argument_getters.h"
#include "draw/prim_builder.h"

namespace {
float F(RValue* args, int i) { return QJGetFloat(args, i); }
int I(RValue* args, int i) { return QJGetInt32(args, i); }

// Passing -1 opens the primitive with no texture, so the vertices that follow carry no texture
// page.
MX_BUILTIN(F_D3DPrimitiveBegin) { GR_3D_Primitive_Begin(I(args, 0), -1); }
// The texture is read as pointer-or-integer because the builder takes either a slot number or a
// page entry in the same 64-bit value.
MX_BUILTIN(F_D3DPrimitiveBeginTexture) { GR_3D_Primitive_Begin(I(args, 0), QJGetPtrOrInt(args, 1)); }
MX_BUILTIN(F_D3DPrimitiveEnd) { GR_3D_Primitive_End(); }
MX_BUILTIN(F_D3DVertex) { GR_3D_Vertex(F(args, 0), F(args, 1), F(args, 2)); }
MX_BUILTIN(F_D3DVertexColor) { GR_3D_Vertex_Color(F(args, 0), F(args, 1), F(args, 2), I(args, 3), F(args, 4)); }
// Position x, y, z comes first, then u, v, matching the builder's parameter order.
MX_BUILTIN(F_D3DVertexTexture) {
  GR_3D_Vertex_Texture(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
// The colour sits at index 5 and is read as an integer, between the float texture coordinates and
// the float alpha.
MX_BUILTIN(F_D3DVertexTextureColor) {
  GR_3D_Vertex_Texture_Color(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), I(args, 5), F(args, 6));
}
// The normal follows the position, at indexes 3..5.
MX_BUILTIN(F_D3DVertexNormal) {
  GR_3D_Vertex_N(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5));
}
MX_BUILTIN(F_D3DVertexNormalColor) {
  GR_3D_Vertex_N_Color(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), I(args, 6),
                       F(args, 7));
}
MX_BUILTIN(F_D3DVertexNormalTexture) {
  GR_3D_Vertex_N_Texture(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                         F(args, 7));
}
// Ten arguments in order: position, normal, texture coordinates, colour and alpha, matching the
// count of 10 in both of its rows.
MX_BUILTIN(F_D3DVertexNormalTextureColor) {
  GR_3D_Vertex_N_Texture_Color(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                               F(args, 7), I(args, 8), F(args, 9));
}

// The shapes: two corners, then the texture and the repeats (and their own extras).
template <void (*Shape)(float, float, float, float, float, float, int64_t, float, float)>
void BoxShape(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // Instantiated for block, wall and floor, which share this nine-argument signature, so one body
  // serves three rows; the template parameter fixes the shape at compile time.
  Shape(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), QJGetPtrOrInt(args, 6), F(args, 7),
        F(args, 8));
}
// Adds closed (argument 9, read as bool) and steps (argument 10) for the cylinder and the cone.
template <void (*Shape)(float, float, float, float, float, float, int64_t, float, float, bool, int)>
void RoundShape(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Shape(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), QJGetPtrOrInt(args, 6), F(args, 7),
        F(args, 8), QJGetBool(args, 9), I(args, 10));
}
// The ellipsoid has steps but no closed flag, so it fits neither template and gets its own
// handler.
MX_BUILTIN(F_D3DDrawEllipsoid) {
  GR_3D_Draw_Ellipsoid(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                       QJGetPtrOrInt(args, 6), F(args, 7), F(args, 8), I(args, 9));
}
}  // namespace

// Each row's count equals the number of arguments its handler reads; for example,
// d3d_draw_cylinder reads indexes 0..10 and is registered with 11. The 21 rows use 17 handlers,
// and the four extra rows are the colour spellings.
const ConditionalRegistration g_D3DPrimitiveFunctionRows[D3D_PRIMITIVE_FUNCTION_COUNT] = {
    {{"d3d_primitive_begin", F_D3DPrimitiveBegin, 1, true}, kOldGeneration},
    {{"d3d_primitive_begin_texture", F_D3DPrimitiveBeginTexture, 2, true}, kOldGeneration},
    {{"d3d_primitive_end", F_D3DPrimitiveEnd, 0, true}, kOldGeneration},
    {{"d3d_vertex", F_D3DVertex, 3, true}, kOldGeneration},
    {{"d3d_vertex_color", F_D3DVertexColor, 5, true}, kOldGeneration},
    {{"d3d_vertex_colour", F_D3DVertexColor, 5, true}, kOldGeneration},
    {{"d3d_vertex_texture", F_D3DVertexTexture, 5, true}, kOldGeneration},
    {{"d3d_vertex_texture_color", F_D3DVertexTextureColor, 7, true}, kOldGeneration},
    {{"d3d_vertex_texture_colour", F_D3DVertexTextureColor, 7, true}, kOldGeneration},
    {{"d3d_vertex_normal", F_D3DVertexNormal, 6, true}, kOldGeneration},
    {{"d3d_vertex_normal_color", F_D3DVertexNormalColor, 8, true}, kOldGeneration},
    {{"d3d_vertex_normal_colour", F_D3DVertexNormalColor, 8, true}, kOldGeneration},
    {{"d3d_vertex_normal_texture", F_D3DVertexNormalTexture, 8, true}, kOldGeneration},
    {{"d3d_vertex_normal_texture_color", F_D3DVertexNormalTextureColor, 10, true}, kOldGeneration},
    {{"d3d_vertex_normal_texture_colour", F_D3DVertexNormalTextureColor, 10, true}, kOldGeneration},
    {{"d3d_draw_block", BoxShape<GR_3D_Draw_Block>, 9, true}, kOldGeneration},
    {{"d3d_draw_cylinder", RoundShape<GR_3D_Draw_Cylinder>, 11, true}, kOldGeneration},
    {{"d3d_draw_cone", RoundShape<GR_3D_Draw_Cone>, 11, true}, kOldGeneration},
    {{"d3d_draw_ellipsoid", F_D3DDrawEllipsoid, 10, true}, kOldGeneration},
    {{"d3d_draw_wall", BoxShape<GR_3D_Draw_Wall>, 9, true}, kOldGeneration},
    {{"d3d_draw_floor", BoxShape<GR_3D_Draw_Floor>, 9, true}, kOldGeneration},
};
