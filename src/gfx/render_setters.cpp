/*
 * Translates engine-level render wishes into calls on g_States, keeping set_* copies that
 * ResetRememberedRenderSettings returns to their defaults. Blend modes set the colour and alpha
 * factors alike. Texture filtering and repeat work per stage 0..7, and the stage arrays are
 * recorded before the manager is told. Fog stores its colour and distances before enabling table
 * fog. GR_3D_Set_Mode ties the depth test to the mode through SetZBuffer.
 */
#include "gfx/render_setters.h"

#include <algorithm>
#include <bit>

#include "gfx/color_word.h"
#include "gfx/display_state.h"
#include "gfx/graphics_flush.h"
#include "gfx/render_state_manager.h"
#include "runner/load/game_flags.h"

bool GR_3DMode = false;
float GR_Depth = 0.0f;

bool g_LightingEnabled = false;

void GR_3D_Set_Depth(float depth) {
  // Example: depth 20000 in 3D mode becomes 16000. In 2D without g_isVorn, any depth becomes 0.
  GR_Depth = GR_3DMode || g_isVorn ? std::clamp(depth, -16000.0f, 16000.0f) : 0.0f;
}

bool set_zbuffer = true;
// These initial values match what ResetRememberedRenderSettings restores.
bool set_texlinear[8] = {true, true, true, true, true, true, true, true};
bool set_texrepeat[8] = {};
bool set_perspective = true;
bool set_fog = false;
uint32_t set_fog_color = 0;
float set_fog_near = 0.0f;
float set_fog_far = 1.0f;

namespace {
// Fog type of this back end: table fog.
constexpr int kFogType = 1;

// The alpha factors take the same values as the colour factors, so alpha blends the same way as
// colour.
void SetBlendFactors(uint32_t src, uint32_t dest) {
  g_States.SetRenderState(eRS_SrcBlend, src);
  g_States.SetRenderState(eRS_DestBlend, dest);
  g_States.SetRenderState(eRS_SrcBlendAlpha, src);
  g_States.SetRenderState(eRS_DestBlendAlpha, dest);
}

// Eight stages, 0..7, matching the size of the set_tex* arrays.
bool ValidStage(int stage) { return stage >= 0 && stage < 8; }

void ApplyInterpolation(int stage, bool on) {
  set_texlinear[stage] = on;
  g_States.SetSamplerState(stage, eSS_MagFilter, on ? 1 : 0);
  g_States.SetSamplerState(stage, eSS_MinFilter, on ? 1 : 0);
}

void ApplyRepeat(int stage, bool on) {
  set_texrepeat[stage] = on;
  g_States.SetSamplerState(stage, eSS_AddressU, on ? 0 : 1);
  g_States.SetSamplerState(stage, eSS_AddressV, on ? 0 : 1);
}
}  // namespace

// Only the remembered copies change here; g_States is not touched.
void ResetRememberedRenderSettings() {
  set_zbuffer = true;
  for (int i = 0; i < 8; ++i) {
    set_texlinear[i] = true;
    set_texrepeat[i] = false;
  }
  set_perspective = true;
  set_fog = false;
  set_fog_color = 0;
  set_fog_near = 0.0f;
  set_fog_far = 1.0f;
}

void GR_D3D_Set_Blend(int mode) {
  switch (mode) {
    case 1: SetBlendFactors(5, 2); break;
    case 2: SetBlendFactors(5, 4); break;
    case 3: SetBlendFactors(1, 4); break;
    default: SetBlendFactors(5, 6); break;
  }
}

void GR_D3D_Set_Blend_Ext(int src, int dest) {
  SetBlendFactors(static_cast<uint32_t>(src), static_cast<uint32_t>(dest));
}

void GR_D3D_Set_Colour_Write_Enable(bool red, bool green, bool blue, bool alpha) {
  // The channels form a bit mask, for example red and alpha together give 1 | 8 = 9.
  g_States.SetRenderState(eRS_ColorWriteEnable, (red ? 1u : 0u) | (green ? 2u : 0u) | (blue ? 4u : 0u) |
                                                    (alpha ? 8u : 0u));
}

void GR_D3D_Set_Culling(bool on) { g_States.SetRenderState(eRS_CullMode, on ? 2 : 0); }

void SetZBuffer(bool on) {
  set_zbuffer = on;
  // set_zbuffer keeps the wish even while 2D mode holds the depth test at 0.
  g_States.SetRenderState(eRS_ZEnable, on && GR_3DMode ? 1 : 0);
}

void GR_D3D_Set_Z_Write_Enable(bool on) { g_States.SetRenderState(eRS_ZWriteEnable, on ? 1 : 0); }
void GR_D3D_Set_Lighting(bool on) { g_States.SetRenderState(eRS_Lighting, on ? 1 : 0); }
void GR_D3D_Set_Shading(bool smooth) { g_States.SetRenderState(eRS_ShadeMode, smooth ? 2 : 1); }

void GR_D3D_Set_Fog(bool on, int colour, short start, short end) {
  set_fog = on;
  // Colour and distances are stored before the early return, so turning fog off still records them
  // for a later reset.
  set_fog_color = GR_Color_To_D3DColor(static_cast<uint32_t>(colour), 255);
  set_fog_near = start;
  set_fog_far = end;
  if (!on) {
    g_States.SetRenderState(eRS_FogEnable, 0);
    return;
  }
  g_States.SetRenderState(eRS_FogEnable, 1);
  if (kFogType == 2) {
    g_States.SetRenderState(eRS_FogVertexMode, 3);
    g_States.SetRenderState(eRS_RangeFogEnable, 1);
  } else {
    g_States.SetRenderState(eRS_FogTableMode, 3);
  }
  g_States.SetRenderState(eRS_FogColor, set_fog_color);
  // The fog colour is sent first, then the distances through the shared helper.
  _SetFogDistances();
}

void _SetFogDistances() {
  // The float's bits travel as the 32-bit state value, for example 1.0f becomes 0x3F800000.
  g_States.SetRenderState(eRS_FogStart, std::bit_cast<uint32_t>(set_fog_near));
  g_States.SetRenderState(eRS_FogEnd, std::bit_cast<uint32_t>(set_fog_far));
}

void GR_D3D_Set_Alpha_Test_Enable(bool on) {
  // Before graphics initialisation the call is ignored.
  if (!g_GraphicsInitialised) return;
  g_States.SetRenderState(eRS_AlphaTestEnable, on ? 1 : 0);
}

void GR_D3D_Set_Alpha_Test_Ref(unsigned ref) { g_States.SetRenderState(eRS_AlphaRef, ref); }
void GR_D3D_Set_Alpha_Test_Func(unsigned func) { g_States.SetRenderState(eRS_AlphaFunc, func); }
// These getters read back the values recorded in the manager.
bool GR_D3D_Get_Alpha_Test_Enable() { return g_States.GetRenderState(eRS_AlphaTestEnable) != 0; }
unsigned GR_D3D_Get_Alpha_Test_Ref() { return g_States.GetRenderState(eRS_AlphaRef); }
unsigned GR_D3D_Get_Alpha_Test_Func() { return g_States.GetRenderState(eRS_AlphaFunc); }

void GR_D3D_Set_Texture_Interpolation(bool on) {
  for (int stage = 0; stage < 8; ++stage) ApplyInterpolation(stage, on);
}

void GR_D3D_Set_Texture_Interpolation_Ext(int stage, bool on) {
  if (ValidStage(stage)) ApplyInterpolation(stage, on);
}

void GR_D3D_Set_Texture_Repeat(bool on) {
  for (int stage = 0; stage < 8; ++stage) ApplyRepeat(stage, on);
}

void GR_D3D_Set_Texture_Repeat_Ext(int stage, bool on) {
  if (ValidStage(stage)) ApplyRepeat(stage, on);
}

// Stage 0 stands for the whole set in the getters without a stage argument.
bool GR_D3D_Get_Texture_Interpolation() { return set_texlinear[0]; }
bool GR_D3D_Get_Texture_Repeat() { return set_texrepeat[0]; }
bool GR_D3D_Get_Texture_Interpolation_Ext(int stage) { return ValidStage(stage) ? set_texlinear[stage] : true; }
bool GR_D3D_Get_Texture_Repeat_Ext(int stage) { return ValidStage(stage) && set_texrepeat[stage]; }

void GR_D3D_Set_Texture_Blending(bool) { Graphics::Flush(); }
void GR_D3D_Set_Perspective(bool on) { set_perspective = on; }

bool GR_3D_Set_Mode(bool on) {
  // When the mode is unchanged, it returns true without flushing.
  if (on == GR_3DMode) return true;
  if (g_GraphicsInitialised) Graphics::Flush();  // nothing reaches GL before the window's state exists
  GR_3DMode = on;
  // Both wishes follow the mode, so leaving 3D mode also turns off the perspective and z-buffer
  // wishes.
  GR_D3D_Set_Perspective(on);
  SetZBuffer(on);
  return true;
}
