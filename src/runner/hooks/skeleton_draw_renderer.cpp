// The renderer operations skeleton drawing uses (skeleton/skeleton_draw.h): the vertex batch, the blend
// states, the user shader's tint-black uniform and the line drawer.
#include "gfx/gfx_lifecycle.h"
#include "gfx/graphics_display.h"
#include "gfx/render_setters.h"
#include "gfx/render_state_manager.h"
#include "gfx/shader_uniform_set.h"
#include "gfx/shader_user.h"
#include "gfx/shape_draw.h"
#include "gfx/texture_table.h"
#include "gfx/vertex_batch.h"
#include "runner/hooks/skeleton_instance_hooks.h"
#include "skeleton/skeleton_draw.h"

namespace {

// Skeleton vertices are handed out as SVertex memory from the batch, so the two must be the same
// size.
static_assert(sizeof(SkeletonVertex) == sizeof(SVertex));

const void* UserShader() { return g_ActiveUserShader; }

// The hooks pass the shader as an opaque const pointer; the const is dropped only to fit the
// uniform lookup's signature.
int UniformHandle(const void* shader, const char* name) {
  return Shader_Get_Uniform_Handle(static_cast<Shader*>(const_cast<void*>(shader)), name);
}

void SetUniform4(int handle, const float value[4]) { Shader_Set_Uniform_FA(handle, 4, value); }

// Reads the blend factors in the order colour source, colour destination, alpha source, alpha
// destination; SetBlend writes them in the same order, so a saved array restores the state.
void GetBlend(int states[4]) {
  states[0] = static_cast<int>(g_States.GetRenderState(eRS_SrcBlend));
  states[1] = static_cast<int>(g_States.GetRenderState(eRS_DestBlend));
  states[2] = static_cast<int>(g_States.GetRenderState(eRS_SrcBlendAlpha));
  states[3] = static_cast<int>(g_States.GetRenderState(eRS_DestBlendAlpha));
}

void SetBlend(const int states[4]) {
  g_States.SetRenderState(eRS_SrcBlend, static_cast<uint32_t>(states[0]));
  g_States.SetRenderState(eRS_DestBlend, static_cast<uint32_t>(states[1]));
  g_States.SetRenderState(eRS_SrcBlendAlpha, static_cast<uint32_t>(states[2]));
  g_States.SetRenderState(eRS_DestBlendAlpha, static_cast<uint32_t>(states[3]));
}

float Depth() { return GR_Depth; }

// Returns null for an unknown texture slot instead of reserving; otherwise it reserves count
// vertices of a textured triangle list on that slot's texture.
SkeletonVertex* ReserveTriangles(int texture, int count) {
  if (!GR_Texture_Exists(texture)) return nullptr;
  return static_cast<SkeletonVertex*>(Graphics::AllocVerts(
      PRIMITIVE_TRIANGLE_LIST, GR_Texture_Get(texture)->texture, VERTEX_FORMAT_TEXTURED, count));
}

// Through the line drawer without a user shader; with one, a two-vertex line list on the white texture.
void DrawLine(float x1, float y1, float x2, float y2) {
  if (g_ActiveUserShader == nullptr) {
    GR_Draw_Line(x1, y1, x2, y2);
    return;
  }
  // With a user shader active the line is built as batch geometry, so the shader also draws it;
  // without the white texture, or if no vertices can be reserved, nothing is drawn.
  if (g_SolidWhiteTexturePtr == nullptr) return;
  auto* v = static_cast<SVertex*>(
      Graphics::AllocVerts(PRIMITIVE_LINE_LIST, g_SolidWhiteTexturePtr, VERTEX_FORMAT_TEXTURED, 2));
  if (v == nullptr) return;
  // Zero texture coordinates on the solid white texture leave only the vertex colour, the current
  // draw colour, at the current depth.
  v[0] = {x1, y1, GR_Depth, Draw_Color, 0.0f, 0.0f};
  v[1] = {x2, y2, GR_Depth, Draw_Color, 0.0f, 0.0f};
}

}  // namespace

// The order of the entries must follow the fields of the hook record.
void SkeletonDraw_RegisterRenderer() {
  g_SkeletonRenderHooks = {UserShader, UniformHandle, SetUniform4,       FlushVertexBatch, GetBlend,
                           SetBlend,   Depth,         GR_Texture_Exists, ReserveTriangles, DrawLine};
}
