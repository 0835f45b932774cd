/*
 * Implements the light built-ins and the tables that register them. Each define handler checks the
 * index and writes the scripts' copy of the light into global arrays (direction, point, colour,
 * type, enable). It then passes the same definition to the renderer's GR_3D_* calls.
 * draw_light_get reads those arrays back. The older d3d_light_* rows and the newer draw_light_*
 * rows share the same handlers and argument counts.
 */
#include "draw/light_functions.h"

#include <bit>
#include <cstdint>
#include <limits>

#include "code/builtin_result.h"
#include "code/error.h"
#include "core/argument_getters.h"
#include "draw/create_array.h"
#include "gfx/light_state.h"
#include "gfx/render_setters.h"

// s is the squared length. The final factor -0.5*r*(s*r*r-3) is the step r*(1.5-0.5*s*r*r) written
// another way.
void NormaliseLightDirection(float& x, float& y, float& z) {
  const float s = x * x + y * y + z * z;
  // The estimate: a bit-level first guess sharpened twice, well within 1/4096 (infinite for 0, as a hardware
  // estimate gives); then the one refinement the lights are defined with.
  float r = std::numeric_limits<float>::infinity();
  if (s != 0.0f) {
    r = std::bit_cast<float>(0x5F375A86u - (std::bit_cast<uint32_t>(s) >> 1));
    // Two Newton steps toward 1/sqrt(s): for s=4, r approaches 0.5, so (0,0,2) becomes about
    // (0,0,1).
    for (int i = 0; i < 2; ++i) r = r * (1.5f - 0.5f * s * r * r);
  }
  // For s=0, r is infinity and s*r*r is NaN, so every component becomes NaN.
  const float refined = -0.5f * r * (s * r * r - 3.0f);
  x *= refined, y *= refined, z *= refined;
}

namespace {
// Scales a byte channel to 0..1: 255 gives about 1.0.
constexpr float kByteToUnit = 0.003921569f;

// Reads argument 0 as the index. Anything outside 0..kMaxLights-1 shows a non-fatal error, and the
// caller returns without changing anything.
bool LightIndex(RValue* args, int* index) {
  *index = QJGetInt32(args, 0);
  if (*index >= 0 && *index < kMaxLights) return true;
  Error_Show_Action("Light index out of range - must be between 0 and 7 (inclusive)", false);
  return false;
}

// Red is taken from the low byte, then green, then blue; alpha is always stored as 1. For example,
// 0x0080FF gives red 1.0, green about 0.502, blue 0.
void CopyColour(int index, uint32_t colour) {
  float* c = g_Light_Colours[index];
  c[0] = static_cast<float>(colour & 0xFF) * kByteToUnit;
  c[1] = static_cast<float>((colour >> 8) & 0xFF) * kByteToUnit;
  c[2] = static_cast<float>((colour >> 16) & 0xFF) * kByteToUnit;
  c[3] = 1.0f;
}

void SetVector(float out[4], float x, float y, float z, float w) { out[0] = x, out[1] = y, out[2] = z, out[3] = w; }

MX_BUILTIN(F_D3DLightSetAmbient) {
  // Stored as given, so draw_light_get_ambient returns the same number.
  g_AmbientColour = static_cast<uint32_t>(QJGetInt32(args, 0));
  GR_3D_Set_Ambient(g_AmbientColour);
}

MX_BUILTIN(F_D3DLightDefineDirection) {
  int index;
  if (!LightIndex(args, &index)) return;
  float x = QJGetFloat(args, 1), y = QJGetFloat(args, 2), z = QJGetFloat(args, 3);
  const uint32_t colour = static_cast<uint32_t>(QJGetInt32(args, 4));
  // The renderer receives the normalised direction, while the scripts' copy stores its negation
  // with w=1. The point vector is zeroed.
  NormaliseLightDirection(x, y, z);
  SetVector(g_Light_Direction[index], -x, -y, -z, 1.0f);
  SetVector(g_Light_Point[index], 0, 0, 0, 0);
  CopyColour(index, colour);
  g_Light_Type[index] = kLightDirectional;
  // Alpha is forced to opaque for the renderer only; the scripts' copy keeps the colour without
  // it.
  GR_3D_Light_Define_Direction(index, x, y, z, colour | 0xFF000000u);
}

MX_BUILTIN(F_D3DLightDefinePoint) {
  int index;
  if (!LightIndex(args, &index)) return;
  const float x = QJGetFloat(args, 1), y = QJGetFloat(args, 2), z = QJGetFloat(args, 3);
  const float range = QJGetFloat(args, 4);
  const uint32_t colour = static_cast<uint32_t>(QJGetInt32(args, 5));
  SetVector(g_Light_Direction[index], 0, 0, 0, 0);
  // The range is carried in the w component of the point vector, which draw_light_get returns as
  // its fourth value.
  SetVector(g_Light_Point[index], x, y, z, range);
  CopyColour(index, colour);
  g_Light_Type[index] = kLightPoint;
  GR_3D_Light_Define_Point(index, x, y, z, range, colour | 0xFF000000u);
}

MX_BUILTIN(F_D3DLightEnable) {
  int index;
  if (!LightIndex(args, &index)) return;
  const bool enable = QJGetBool(args, 1);
  // Stored as the float 1.0 or 0.0; draw_light_get turns it back into 1 or 0.
  g_Light_Enable[index] = enable ? 1.0f : 0.0f;
  GR_3D_Light_Enable(index, enable);
}

MX_BUILTIN(F_D3DLightGetAmbient) { Result_SetReal(result, static_cast<double>(g_AmbientColour)); }

MX_BUILTIN(F_D3DLightGet) {
  // This getter checks argc itself, and its index error message differs from LightIndex's.
  if (argc != 1) {
    Error_Show_Action("draw_light_get() - wrong number of arguments - should take light index", false);
    return;
  }
  const int index = QJGetInt32(args, 0);
  if (index < 0 || index >= kMaxLights) {
    Error_Show_Action("draw_light_get() - light index out of range", false);
    return;
  }
  // A directional light reports its stored, negated direction; any other type reports position and
  // range.
  const float* v = g_Light_Type[index] == kLightDirectional ? g_Light_Direction[index] : g_Light_Point[index];
  const float* c = g_Light_Colours[index];
  // Each channel is scaled back to 0..255 and truncated. Alpha is stored as 1.0, so the top byte
  // of the packed result is 255.
  const auto channel = [](float f) { return static_cast<double>(static_cast<uint32_t>(f * 255.0f)); };
  const double colour = channel(c[0]) + channel(c[1]) * 256.0 + channel(c[2]) * 65536.0 + channel(c[3]) * 16777216.0;
  // Seven values: enabled, type, the four vector entries, then the packed colour.
  CreateArray(&result, 7, static_cast<double>(g_Light_Enable[index] != 0.0f ? 1 : 0),
              static_cast<double>(g_Light_Type[index]), static_cast<double>(v[0]), static_cast<double>(v[1]),
              static_cast<double>(v[2]), static_cast<double>(v[3]), colour);
}

MX_BUILTIN(F_D3DGetLighting) { Result_SetReal(result, g_LightingEnabled ? 1.0 : 0.0); }
}  // namespace

const ConditionalRegistration g_D3DLightFunctionRows[D3D_LIGHT_FUNCTION_COUNT] = {
    {{"d3d_light_define_ambient", F_D3DLightSetAmbient, 1, true}, kOldGeneration},
    {{"d3d_light_define_direction", F_D3DLightDefineDirection, 5, true}, kOldGeneration},
    {{"d3d_light_define_point", F_D3DLightDefinePoint, 6, true}, kOldGeneration},
    {{"d3d_light_enable", F_D3DLightEnable, 2, true}, kOldGeneration},
};

const ConditionalRegistration g_DrawLightFunctionRows[DRAW_LIGHT_FUNCTION_COUNT] = {
    {{"draw_light_define_ambient", F_D3DLightSetAmbient, 1, true}, kNewGeneration},
    {{"draw_light_define_direction", F_D3DLightDefineDirection, 5, true}, kNewGeneration},
    {{"draw_light_define_point", F_D3DLightDefinePoint, 6, true}, kNewGeneration},
    {{"draw_light_enable", F_D3DLightEnable, 2, true}, kNewGeneration},
};

// The getters are registered for newer data files only.
const ConditionalRegistration g_DrawLightGetterRows[DRAW_LIGHT_GETTER_COUNT] = {
    {{"draw_light_get_ambient", F_D3DLightGetAmbient, 0, true}, kNewGeneration},
    {{"draw_light_get", F_D3DLightGet, 1, true}, kNewGeneration},
    {{"draw_get_lighting", F_D3DGetLighting, 0, true}, kNewGeneration},
};
