/*
 * Translates the renderer's numbered render and sampler states into GL calls and into globals read
 * elsewhere. Graphics::SetRenderState either calls GL at once, mapping state codes to GL enums
 * through the Convert functions, or only stores a value in a g_ global. Blend factors and stencil
 * settings are cached in the file-local s_ variables because GL takes them only in groups.
 * Graphics::SetSamplerState only stores per-stage values in the g_Texture arrays, bumps
 * g_TexParamUpdateID and has the stage's texture settings re-applied. The starting values match
 * the render-state manager's defaults.
 */
#include "gfx/render_state_gl.h"

#include <bit>

#include "gfx/display_state.h"
#include "gfx/gl.h"
#include "gfx/texture_binding.h"

// Starting values match the manager's render defaults: alpha test off, reference 0, fog off from 0
// to 1, lighting off, cull mode 0 (none).
bool g_AlphaTestEnable = false;
int32_t g_AlphaRef = 0;
bool g_FogState = false;
float g_FogCol[4] = {0.0f, 0.0f, 0.0f, 1.0f};
float g_FogStart = 0.0f;
float g_FogEnd = 1.0f;
bool g_LightingEnable = false;
int32_t g_CullMode = 0;

// Starting values equal the manager's sampler defaults: filters 1 (linear), wrap 0 (repeat), mip
// range 0 to 16, bias 0, anisotropy 16.
int32_t g_TextureFilterMag[kTextureStages] = {1, 1, 1, 1, 1, 1, 1, 1};
int32_t g_TextureFilterMin[kTextureStages] = {1, 1, 1, 1, 1, 1, 1, 1};
int32_t g_TextureWrapModeU[kTextureStages] = {};
int32_t g_TextureWrapModeV[kTextureStages] = {};
int32_t g_TextureFilterMip[kTextureStages] = {1, 1, 1, 1, 1, 1, 1, 1};
float g_TextureMinMip[kTextureStages] = {};
float g_TextureMaxMip[kTextureStages] = {16, 16, 16, 16, 16, 16, 16, 16};
float g_TextureMipBias[kTextureStages] = {};
int32_t g_TextureMaxAniso[kTextureStages] = {16, 16, 16, 16, 16, 16, 16, 16};
int32_t g_TexParamUpdateID = 0;

namespace {
// The four blend factors glBlendFuncSeparate always receives together, and the stencil settings that
// glStencilOp and glStencilFunc take as groups (GL's own values).
GLenum s_blendSrc = GL_SRC_ALPHA, s_blendDest = GL_ONE_MINUS_SRC_ALPHA;
// These and the colour factors above equal what the default blend codes 5 and 6 convert to.
GLenum s_blendSrcAlpha = GL_SRC_ALPHA, s_blendDestAlpha = GL_ONE_MINUS_SRC_ALPHA;
GLenum s_stencilFail = GL_KEEP, s_stencilDepthFail = GL_KEEP, s_stencilPass = GL_KEEP;
// GL_ALWAYS is what the default stencil comparison code 8 converts to, since 8 lies outside 1..7.
GLenum s_stencilFunc = GL_ALWAYS;
GLint s_stencilRef = 0;
GLuint s_stencilReadMask = 0xFFFFFFFFu;

// Indexed by blend code minus 1, in the order render_states.h lists; e.g. code 9 picks entry 8,
// GL_DST_COLOR.
constexpr GLenum kBlendFactors[] = {GL_ZERO,           GL_ONE,       GL_SRC_COLOR,
                                    GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                    GL_DST_ALPHA,      GL_ONE_MINUS_DST_ALPHA, GL_DST_COLOR,
                                    GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE};
// Indexed by stencil code minus 1; codes 7 and 8 give the same GL_INCR and GL_DECR as codes 4 and
// 5.
constexpr GLenum kStencilOps[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR, GL_DECR};

void Enable(GLenum cap, bool on) {
  if (on)
    glEnable(cap);
  else
    glDisable(cap);
}
}  // namespace

uint32_t ConvertBlend(uint32_t factor) {
  // Codes outside 1..11, 0 included, give GL_ZERO; e.g. code 5 reads kBlendFactors[4],
  // GL_SRC_ALPHA.
  return factor >= 1 && factor <= 11 ? kBlendFactors[factor - 1] : GL_ZERO;
}

uint32_t ConvertBlendAlpha(uint32_t factor) {
  // The four colour codes 3, 4, 9 and 10 are swapped for the matching alpha factors; e.g. 9 gives
  // GL_DST_ALPHA where ConvertBlend would give GL_DST_COLOR. Every other code goes through
  // ConvertBlend.
  switch (factor) {
    case 3: return GL_SRC_ALPHA;
    case 4: return GL_ONE_MINUS_SRC_ALPHA;
    case 9: return GL_DST_ALPHA;
    case 10: return GL_ONE_MINUS_DST_ALPHA;
    default: return ConvertBlend(factor);
  }
}

uint32_t ConvertComparison(uint32_t comparison) {
  // GL numbers its comparison functions consecutively from GL_NEVER to GL_ALWAYS in the same order
  // as codes 1..7, so code 4 gives GL_NEVER + 3, GL_LEQUAL; 0 and anything above 7 give GL_ALWAYS.
  return comparison >= 1 && comparison <= 7 ? GL_NEVER - 1 + comparison : GL_ALWAYS;
}

uint32_t ConvertCull(uint32_t mode) {
  // A surface is drawn with y flipped, which reverses the winding.
  const bool surface = g_RenderTargetActive == -1;
  // The result is the front face, and SetRenderState then culls GL_BACK: mode 1 on the default
  // target makes counter-clockwise faces front, so clockwise ones are culled; on a surface both
  // answers swap. Any other mode returns 0, which turns culling off.
  if (mode == 2) return surface ? GL_CCW : GL_CW;
  if (mode == 1) return surface ? GL_CW : GL_CCW;
  return 0;
}

uint32_t ConvertStencilOp(uint32_t op) { return op >= 1 && op <= 8 ? kStencilOps[op - 1] : GL_KEEP; }

namespace Graphics {

void SetRenderState(eRenderState state, uint32_t value) {
  // States with no case here, the ones the enum marks recorded only and the unused ids, make no GL
  // call and store nothing.
  switch (state) {
    case eRS_ZEnable: Enable(GL_DEPTH_TEST, value != 0); break;
    case eRS_ZWriteEnable: glDepthMask(value != 0 ? GL_TRUE : GL_FALSE); break;
    case eRS_AlphaTestEnable: g_AlphaTestEnable = value != 0; break;
    case eRS_SrcBlend:
    case eRS_DestBlend:
    case eRS_SrcBlendAlpha:
    case eRS_DestBlendAlpha:
      // All four factors are sent on every change because glBlendFuncSeparate takes them together;
      // the three unchanged ones come from the cache.
      if (state == eRS_SrcBlend) s_blendSrc = ConvertBlend(value);
      if (state == eRS_DestBlend) s_blendDest = ConvertBlend(value);
      if (state == eRS_SrcBlendAlpha) s_blendSrcAlpha = ConvertBlendAlpha(value);
      if (state == eRS_DestBlendAlpha) s_blendDestAlpha = ConvertBlendAlpha(value);
      glBlendFuncSeparate(s_blendSrc, s_blendDest, s_blendSrcAlpha, s_blendDestAlpha);
      break;
    case eRS_CullMode: {
      // The raw mode is kept, while the winding is chosen for whichever target is active at the
      // moment this runs.
      g_CullMode = static_cast<int32_t>(value);
      const GLenum front = ConvertCull(value);
      Enable(GL_CULL_FACE, front != 0);
      if (front != 0) {
        glFrontFace(front);
        glCullFace(GL_BACK);
      }
      break;
    }
    case eRS_ZFunc: glDepthFunc(ConvertComparison(value)); break;
    case eRS_AlphaRef: g_AlphaRef = static_cast<int32_t>(value); break;
    case eRS_AlphaBlendEnable: Enable(GL_BLEND, value != 0); break;
    case eRS_FogEnable: g_FogState = value != 0; break;
    case eRS_FogColor:
      // Bytes from low to high are red, green and blue; the top byte is ignored and alpha is
      // forced to 1. E.g. 0x0000FF80 gives red 128/255 (about 0.502), green 1, blue 0.
      g_FogCol[0] = static_cast<float>(value & 0xFF) / 255.0f;
      g_FogCol[1] = static_cast<float>(value >> 8 & 0xFF) / 255.0f;
      g_FogCol[2] = static_cast<float>(value >> 16 & 0xFF) / 255.0f;
      g_FogCol[3] = 1.0f;
      break;
    // The word holds a float's bit pattern, so it is reinterpreted, not converted: 0x3F800000
    // gives 1.0.
    case eRS_FogStart: g_FogStart = std::bit_cast<float>(value); break;
    case eRS_FogEnd: g_FogEnd = std::bit_cast<float>(value); break;
    case eRS_Lighting: g_LightingEnable = value != 0; break;
    case eRS_ColorWriteEnable:
      // Each bit enables one channel; e.g. 7 writes red, green and blue but not alpha.
      glColorMask((value & 1) != 0, (value & 2) != 0, (value & 4) != 0, (value & 8) != 0);
      break;
    case eRS_StencilEnable: Enable(GL_STENCIL_TEST, value != 0); break;
    case eRS_StencilFail:
    case eRS_StencilZFail:
    case eRS_StencilPass:
      // As with the blend factors, any one change re-sends the whole group from the cache.
      if (state == eRS_StencilFail) s_stencilFail = ConvertStencilOp(value);
      if (state == eRS_StencilZFail) s_stencilDepthFail = ConvertStencilOp(value);
      if (state == eRS_StencilPass) s_stencilPass = ConvertStencilOp(value);
      glStencilOp(s_stencilFail, s_stencilDepthFail, s_stencilPass);
      break;
    case eRS_StencilFunc:
    case eRS_StencilRef:
    case eRS_StencilMask:
      // StencilMask is the read mask that glStencilFunc takes; the write mask is the separate
      // eRS_StencilWriteMask below.
      if (state == eRS_StencilFunc) s_stencilFunc = ConvertComparison(value);
      if (state == eRS_StencilRef) s_stencilRef = static_cast<GLint>(value);
      if (state == eRS_StencilMask) s_stencilReadMask = value;
      glStencilFunc(s_stencilFunc, s_stencilRef, s_stencilReadMask);
      break;
    case eRS_StencilWriteMask: glStencilMask(value); break;
    default: break;
  }
}

void SetRenderStateEx(int state, uint32_t value) { SetRenderState(static_cast<eRenderState>(state), value); }

void SetSamplerState(int stage, eSamplerState state, uint32_t value) {
  // An out-of-range stage returns before anything changes, the update counter included.
  if (stage < 0 || stage >= kTextureStages) return;
  // The word is read both ways up front; each case picks the form its array holds.
  const auto asInt = static_cast<int32_t>(value);
  const float asFloat = std::bit_cast<float>(value);
  switch (state) {
    case eSS_MagFilter: g_TextureFilterMag[stage] = asInt; break;
    case eSS_MinFilter: g_TextureFilterMin[stage] = asInt; break;
    case eSS_AddressU: g_TextureWrapModeU[stage] = asInt; break;
    case eSS_AddressV: g_TextureWrapModeV[stage] = asInt; break;
    case eSS_MipFilter: g_TextureFilterMip[stage] = asInt; break;
    case eSS_MinMip: g_TextureMinMip[stage] = asFloat; break;
    case eSS_MaxMip: g_TextureMaxMip[stage] = asFloat; break;
    case eSS_MipBias: g_TextureMipBias[stage] = asFloat; break;
    case eSS_MaxAniso: g_TextureMaxAniso[stage] = asInt; break;
    default: break;  // mip enable is read from the manager when a texture is bound
  }
  // Reached for every in-range stage, even for a state with no case such as mip enable, so the
  // counter moves even when nothing was stored.
  ++g_TexParamUpdateID;
  UpdateCurrentTextureSettings(stage);
}

void PushRenderStates() {}
void PopRenderStates() {}
void ResetBlends() {}
void SetSamplerStateEx() {}

}  // namespace Graphics
