#pragma once
// Sending render and sampler states to GL, one state per call (the render-state manager calls these at a
// flush), and the values the translation keeps for the batcher and the texture code.
#include <cstdint>

#include "gfx/render_states.h"

// Code tables: blend factors (colour and alpha forms), comparisons, culling and stencil operations.
uint32_t ConvertBlend(uint32_t factor);
uint32_t ConvertBlendAlpha(uint32_t factor);
uint32_t ConvertComparison(uint32_t comparison);
// The GL front face for a cull mode on the current render target (0 when culling is off).
uint32_t ConvertCull(uint32_t mode);
uint32_t ConvertStencilOp(uint32_t op);

// Kept for the batcher's built-in shader variants and uniforms.
extern bool g_AlphaTestEnable;
extern int32_t g_AlphaRef;
extern bool g_FogState;
extern float g_FogCol[4];
extern float g_FogStart;
extern float g_FogEnd;
extern bool g_LightingEnable;
extern int32_t g_CullMode;

// Sampler settings of each stage, read when a texture is bound there.
extern int32_t g_TextureFilterMag[kTextureStages];
extern int32_t g_TextureFilterMin[kTextureStages];
extern int32_t g_TextureWrapModeU[kTextureStages];
extern int32_t g_TextureWrapModeV[kTextureStages];
extern int32_t g_TextureFilterMip[kTextureStages];
extern float g_TextureMinMip[kTextureStages];
extern float g_TextureMaxMip[kTextureStages];
extern float g_TextureMipBias[kTextureStages];
extern int32_t g_TextureMaxAniso[kTextureStages];
// Bumped on every sampler change, so a texture knows its GL parameters may be stale.
extern int32_t g_TexParamUpdateID;

namespace Graphics {
void SetRenderState(eRenderState state, uint32_t value);
void SetRenderStateEx(int state, uint32_t value);
// Stages outside 0..7 are ignored. Stores the setting and re-applies the stage's texture parameters.
void SetSamplerState(int stage, eSamplerState state, uint32_t value);
// No effect on this back end.
void PushRenderStates();
void PopRenderStates();
void ResetBlends();
void SetSamplerStateEx();
}  // namespace Graphics
