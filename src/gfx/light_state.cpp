/*
 * Holds the eight-light renderer tables and the script layer's copy as globals whose starting
 * values match what ResetLights restores. Defining a light always stores its colour. Direction and
 * kind are stored only on the shader pipeline (g_UsingGL2 of 1), but a point light's position and
 * range are stored either way. Enabling and disabling work only on that pipeline and are the only
 * calls that recount. In this file the script-layer copy is only cleared.
 */
#include "gfx/light_state.h"

#include <algorithm>

#include "gfx/gl_capabilities.h"

uint32_t g_LightFlags = 0;
int32_t g_LightTypes[kMaxLights] = {};
float g_LightPos[kMaxLights][4] = {};
float g_LightRange[kMaxLights] = {};
float g_LightColour[kMaxLights][4] = {{1.0f, 0.0f, 0.0f, 0.0f}};
float g_LightAmbient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
int32_t g_HighestUsedLight = 0;
int32_t g_NumUsedDirectionalLights = 0;
int32_t g_NumUsedPointLights = 0;
int32_t g_MaxUsedLights = 0;

uint32_t g_AmbientColour = 0xFFFFFFFFu;
float g_Light_Direction[kMaxLights][4] = {};
float g_Light_Point[kMaxLights][4] = {};
float g_Light_Colours[kMaxLights][4] = {};
int32_t g_Light_Type[kMaxLights] = {};
float g_Light_Enable[kMaxLights] = {};

namespace {
constexpr float kByteToUnit = 0.003921569f;
constexpr float kDirectionalRange = 1000000.0f;

// The low byte is red, then green and blue, each divided by 255. The top byte is ignored and alpha
// is always 1. For example, 0x00FF8000 gives red 0, green about 0.502 and blue 1.
void SetColour(float out[4], uint32_t colour) {
  out[0] = static_cast<float>(colour & 0xFF) * kByteToUnit;
  out[1] = static_cast<float>((colour >> 8) & 0xFF) * kByteToUnit;
  out[2] = static_cast<float>((colour >> 16) & 0xFF) * kByteToUnit;
  out[3] = 1.0f;
}

bool ShaderPipeline() { return g_UsingGL2 == 1; }

void Recount() {
  g_HighestUsedLight = 0;
  g_NumUsedDirectionalLights = 0;
  g_NumUsedPointLights = 0;
  for (int i = 0; i < kMaxLights; ++i) {
    if ((g_LightFlags >> i & 1u) == 0) continue;
    // Overwritten for each enabled bit, so it ends as the highest enabled index. With lights 0 and
    // 3 enabled, 0 directional and 3 point, this gives highest 3, one light of each kind and
    // g_MaxUsedLights 1.
    g_HighestUsedLight = i;
    if (g_LightTypes[i] == kLightDirectional) ++g_NumUsedDirectionalLights;
    if (g_LightTypes[i] == kLightPoint) ++g_NumUsedPointLights;
  }
  g_MaxUsedLights = std::max(g_NumUsedDirectionalLights, g_NumUsedPointLights);
}
}  // namespace

void GR_3D_Set_Ambient(uint32_t colour) { SetColour(g_LightAmbient, colour); }

void GR_3D_Light_Define_Direction(int index, float dx, float dy, float dz, uint32_t colour) {
  // Wraps the index to 0..7: 9 becomes 1 and -1 becomes 7.
  index &= 7;
  SetColour(g_LightColour[index], colour);
  if (!ShaderPipeline()) return;
  g_LightPos[index][0] = dx, g_LightPos[index][1] = dy, g_LightPos[index][2] = dz, g_LightPos[index][3] = 0.0f;
  g_LightRange[index] = kDirectionalRange;
  g_LightTypes[index] = kLightDirectional;
}

void GR_3D_Light_Define_Point(int index, float x, float y, float z, float range, uint32_t colour) {
  index &= 7;
  SetColour(g_LightColour[index], colour);
  g_LightPos[index][0] = x, g_LightPos[index][1] = y, g_LightPos[index][2] = z, g_LightPos[index][3] = 1.0f;
  // A negative, zero or non-number range fails the comparison and becomes 0.001.
  g_LightRange[index] = range > 0.0f ? range : 0.001f;
  // No recount follows, so an enabled light that changes kind here leaves the counts stale until
  // the next enable or disable.
  if (ShaderPipeline()) g_LightTypes[index] = kLightPoint;
}

void GR_3D_Light_Enable(int index, bool enable) {
  if (!ShaderPipeline()) return;
  const uint32_t bit = 1u << (index & 7);
  g_LightFlags = enable ? g_LightFlags | bit : g_LightFlags & ~bit;
  Recount();
}

void ResetLights() {
  g_LightFlags = 0;
  for (int i = 0; i < kMaxLights; ++i) {
    g_LightTypes[i] = kLightDirectional;
    std::fill(g_LightPos[i], g_LightPos[i] + 4, 0.0f);
    g_LightRange[i] = 0.0f;
    std::fill(g_LightColour[i], g_LightColour[i] + 4, 0.0f);
    std::fill(g_Light_Direction[i], g_Light_Direction[i] + 4, 0.0f);
    std::fill(g_Light_Point[i], g_Light_Point[i] + 4, 0.0f);
    std::fill(g_Light_Colours[i], g_Light_Colours[i] + 4, 0.0f);
    g_Light_Type[i] = 0;
    g_Light_Enable[i] = 0.0f;
  }
  g_LightColour[0][0] = 1.0f;
  g_LightAmbient[0] = g_LightAmbient[1] = g_LightAmbient[2] = 0.0f;
  g_LightAmbient[3] = 1.0f;
  g_HighestUsedLight = g_NumUsedDirectionalLights = g_NumUsedPointLights = g_MaxUsedLights = 0;
  g_AmbientColour = 0xFFFFFFFFu;
}
