/*
 * Implements the gpu_* script built-ins: each one checks its argument count, then reads or writes
 * render and sampler state words in g_States, or calls the GR_D3D_* engine setters for blend,
 * colour-write, filter and repeat. Float states such as fog distances and mip bias are kept as the
 * 32-bit pattern of a float, so writers bit-cast in and readers bit-cast back out. Sampler setters
 * and getters are driven by small constant descriptor tables, and the plain and `_ext` forms share
 * one helper that differs only in stage handling. gpu_get_state and gpu_set_state walk the same
 * key tables, so a map taken from one can be fed to the other. All of these are exposed through
 * g_GpuStateFunctionRows.
 */
#include "draw/gpu_state_functions.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "code/builtin_result.h"
#include "code/error.h"
#include "core/argument_getters.h"
#include "core/console.h"
#include "core/float_to_int.h"
#include "data/ds_handles.h"
#include "data/ds_map.h"
#include "data/ds_native.h"
#include "draw/create_array.h"
#include "gfx/color_word.h"
#include "gfx/render_setters.h"
#include "gfx/render_state_manager.h"

namespace {
// -- argument checks ------------------------------------------------------------------------------------

// Reports a misuse on the error display; the script goes on.
void Report(const char* message) { Error_Show_Action(message, false); }

// True only for an exact count; on any other count it reports `message` and the caller returns
// without touching state.
bool Count(int argc, int wanted, const char* message) {
  if (argc == wanted) return true;
  Report(message);
  return false;
}

// The values of a setter that takes `count` arguments or one array of them: the arguments themselves, the
// array's cells, or null after a report. `atLeast` accepts a longer array.
const RValue* CountOrArray(int argc, RValue* args, int count, bool atLeast, const char* countMessage,
                           const char* arrayMessage) {
  // A single argument always takes the array path, even for a plain non-array value, which then
  // gets the array message rather than the count message.
  if (argc == 1) {
    const RValue& a = args[0];
    // Only row 0 of the script array is read. A missing array, zero rows or a null row table all
    // give null here and fall into the array report below.
    const RefDynamicArrayOfRValue* array = KindOf(&a) == VALUE_ARRAY ? a.pRefArray : nullptr;
    const DynamicArrayOfRValue* row =
        array != nullptr && array->length > 0 && array->m_Array != nullptr ? &array->m_Array[0] : nullptr;
    // With `atLeast`, a longer row is accepted and its extra cells are ignored. For example,
    // gpu_set_blendmode_ext([a, b, c]) passes and uses only a and b, while the four-value setters
    // insist on exactly four.
    if (row == nullptr || (atLeast ? row->length < count : row->length != count)) {
      Report(arrayMessage);
      return nullptr;
    }
    // Points into the array's own cells; callers read them at once and never keep the pointer.
    return row->arr;
  }
  // With any other count, the arguments themselves serve as the value list, so callers index
  // v[0..count-1] the same way in both forms.
  return Count(argc, count, countMessage) ? args : nullptr;
}

// Guards every per-stage read and write; a stage outside 0..kTextureStages-1 is silently ignored
// by setters and answered with a fallback by getters.
bool ValidStage(int stage) { return stage >= 0 && stage < kTextureStages; }

// The script integer reinterpreted as an unsigned state word, so -1 is stored as 0xFFFFFFFF.
uint32_t Word(const RValue* args, int i) { return static_cast<uint32_t>(QJGetInt32(args, i)); }
// Stores the float's bit pattern, not its numeric value; 1.0 becomes 0x3F800000. FloatOf below
// undoes this on the way out, so a value round-trips unchanged.
uint32_t FloatWord(const RValue* args, int i) { return std::bit_cast<uint32_t>(QJGetFloat(args, i)); }
float FloatOf(uint32_t bits) { return std::bit_cast<float>(bits); }

// Thin wrappers so every render-state access in this file goes through the one global manager
// g_States.
uint32_t Render(eRenderState state) { return g_States.GetRenderState(state); }
void SetRender(eRenderState state, uint32_t value) { g_States.SetRenderState(state, value); }

// -- render-state setters -------------------------------------------------------------------------------

// One argument stored in one render state, as an integer or as a boolean (0 or 1).
void SetRenderArgument(int argc, RValue* args, eRenderState state, bool boolean, const char* message) {
  // With `boolean`, any true argument is stored as exactly 1, so the getter for that state
  // compares against 0 and reports 0 or 1; otherwise the integer is stored as is.
  if (!Count(argc, 1, message)) return;
  SetRender(state, boolean ? (QJGetBool(args, 0) ? 1u : 0u) : Word(args, 0));
}

MX_BUILTIN(F_GpuSetBlendEnable) {
  SetRenderArgument(argc, args, eRS_AlphaBlendEnable, false,
                    "gpu_set_blendenable() - wrong number of parameters (takes a single true\f"
                    "false parameter)");
}
MX_BUILTIN(F_GpuSetZTestEnable) {
  SetRenderArgument(argc, args, eRS_ZEnable, false,
                    "gpu_set_ztestenable() - wrong number of parameters (takes a single true\f"
                    "false parameter)");
}
MX_BUILTIN(F_GpuSetZFunc) {
  SetRenderArgument(argc, args, eRS_ZFunc, false, "gpu_set_zfunc() - should be passed a single parameter");
}
MX_BUILTIN(F_GpuSetZWriteEnable) {
  SetRenderArgument(argc, args, eRS_ZWriteEnable, true,
                    "gpu_set_zwriteenable() - wrong number of parameters (takes a single true\f"
                    "false parameter)");
}
MX_BUILTIN(F_GpuSetCullMode) {
  SetRenderArgument(argc, args, eRS_CullMode, false,
                    "gpu_set_cullmode() - should be passed a single parameter");
}
MX_BUILTIN(F_GpuSetAlphaTestEnable) {
  SetRenderArgument(argc, args, eRS_AlphaTestEnable, true,
                    "gpu_set_alphatestenable() - wrong number of parameters (takes a single true\f"
                    "false parameter)");
}
MX_BUILTIN(F_GpuSetAlphaTestRef) {
  SetRenderArgument(argc, args, eRS_AlphaRef, false,
                    "gpu_set_alphatestref() - should be passed a single parameter");
}
MX_BUILTIN(F_GpuSetAlphaTestFunc) {
  SetRenderArgument(argc, args, eRS_AlphaFunc, false,
                    "gpu_set_alphatestfunc() - should be passed a single parameter");
}

// Delegates the factor choice to the engine setter, which takes the script's blend mode number
// directly.
MX_BUILTIN(F_GpuSetBlendMode) {
  if (!Count(argc, 1, "gpu_set_blendmode() - should be passed a single parameter")) return;
  GR_D3D_Set_Blend(QJGetInt32(args, 0));
  // Cleared after the engine call so factors left by gpu_set_blendmode_ext_sepalpha stop applying
  // and one mode governs colour and alpha alike.
  SetRender(eRS_SeparateAlphaBlendEnable, 0);
}

// Accepts (src, dest) or one array holding at least two values.
MX_BUILTIN(F_GpuSetBlendModeExt) {
  const RValue* v =
      CountOrArray(argc, args, 2, true, "gpu_set_blendmode_ext() - should be passed two parameters",
                   "gpu_set_blendmode_ext() - invalid array (must be 2 values)");
  if (v == nullptr) return;
  // As with the plain mode, separate alpha blending is switched off afterwards.
  GR_D3D_Set_Blend_Ext(QJGetInt32(v, 0), QJGetInt32(v, 1));
  SetRender(eRS_SeparateAlphaBlendEnable, 0);
}

// Takes four values, or one array of exactly four: colour source, colour destination, alpha
// source, alpha destination.
MX_BUILTIN(F_GpuSetBlendModeExtSepAlpha) {
  const RValue* v = CountOrArray(argc, args, 4, false,
                                 "gpu_set_blendmode_ext_sepalpha() - should be passed four parameters",
                                 "gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)");
  if (v == nullptr) return;
  // Writes the raw factor words straight to the state manager rather than through an engine
  // setter.
  SetRender(eRS_SrcBlend, Word(v, 0));
  SetRender(eRS_DestBlend, Word(v, 1));
  SetRender(eRS_SrcBlendAlpha, Word(v, 2));
  SetRender(eRS_DestBlendAlpha, Word(v, 3));
  // Turned on last, after all four factors are in place, so that alpha uses its own pair.
  SetRender(eRS_SeparateAlphaBlendEnable, 1);
}

// Registered under both the colour and color spellings; each of the four values turns one
// channel's writes on when nonzero.
MX_BUILTIN(F_GpuSetColourWriteEnable) {
  const RValue* v =
      CountOrArray(argc, args, 4, false, "gpu_set_colourwriteenable() - should be passed four parameters",
                   "gpu_set_colourwriteenable() - invalid array (must be 4 values)");
  if (v == nullptr) return;
  // Channel order is the order the values were passed; the getter later unpacks the stored mask
  // bits 1, 2, 4 and 8 in that same order.
  GR_D3D_Set_Colour_Write_Enable(QJGetInt32(v, 0) != 0, QJGetInt32(v, 1) != 0, QJGetInt32(v, 2) != 0,
                                 QJGetInt32(v, 3) != 0);
}

// Fog off touches only the switch, so the colour and distances stay for the next time it is on.
MX_BUILTIN(F_GpuSetFog) {
  const RValue* v = CountOrArray(argc, args, 4, false,
                                 "gpu_set_fog() - wrong number of parameters (parameters are (enable, color, "
                                 "start, end))",
                                 "gpu_set_fog() - invalid array (must be 4 values)");
  if (v == nullptr) return;
  // Stored as the raw integer, so any nonzero value switches fog on, and gpu_get_fog folds it back
  // to 1.
  const uint32_t enable = Word(v, 0);
  SetRender(eRS_FogEnable, enable);
  if (enable == 0) return;
  // The script colour is converted by GR_Color_To_D3DColor with alpha 255 before storing;
  // gpu_get_fog returns this stored word, not the colour that was passed in.
  SetRender(eRS_FogColor, GR_Color_To_D3DColor(Word(v, 1), 255));
  // Start and end are float states, so their bit patterns are stored; gpu_get_fog reads them back
  // through FloatOf.
  SetRender(eRS_FogStart, FloatWord(v, 2));
  SetRender(eRS_FogEnd, FloatWord(v, 3));
}

// -- sampler-state setters ------------------------------------------------------------------------------

struct SamplerSetter {
  // The sampler state that the setter writes.
  eSamplerState state;
  // True stores the argument's float bit pattern; false stores its 32-bit integer word.
  bool isFloat;
  const char* message;     // plain form
  const char* extMessage;  // stage form
};

// Writes the same word to every stage, so a later per-stage read of any stage sees it.
void SetSamplerAllStages(eSamplerState state, uint32_t value) {
  for (int stage = 0; stage < kTextureStages; ++stage) g_States.SetSamplerState(stage, state, value);
}

// Only gpu_set_tex_max_aniso(_ext) checks a range. Outside 1..16 nothing is written, and the
// notice goes to the debug console, not the error display.
bool AnisoInRange(int32_t value) {
  if (value >= 1 && value <= 16) return true;
  dbg_csol->Output("gpu_set_tex_max_aniso() - value must be between 1 and 16");
  return false;
}

// The plain form sets every stage; the stage form one stage 0..7 and ignores any other.
void SetSampler(int argc, RValue* args, const SamplerSetter& s, bool ext) {
  // The plain form takes (value), the stage form takes (stage, value); each reports with its own
  // message.
  if (!Count(argc, ext ? 2 : 1, ext ? s.extMessage : s.message)) return;
  // Index of the value argument: 0 in the plain form, 1 in the stage form.
  const int at = ext ? 1 : 0;
  // The range check runs before any write, so a rejected anisotropy leaves every stage as it was.
  if (s.state == eSS_MaxAniso && !AnisoInRange(QJGetInt32(args, at))) return;
  // For example, gpu_set_tex_mip_bias_ext(2, 0.5) stores the float bits of 0.5 at stage 2, while
  // gpu_set_tex_max_aniso(4) stores the integer 4 in all stages.
  const uint32_t value = s.isFloat ? FloatWord(args, at) : Word(args, at);
  if (!ext) {
    SetSamplerAllStages(s.state, value);
    return;
  }
  // The stage is only read after the value has been checked, and an invalid stage just skips the
  // write.
  const int stage = QJGetInt32(args, 0);
  if (ValidStage(stage)) g_States.SetSamplerState(stage, s.state, value);
}

// Each descriptor pairs one sampler state with its storage kind and the two messages for its plain
// and stage forms; getters use a parallel set of descriptors further down.
constexpr SamplerSetter kMipFilter = {
    eSS_MipFilter, false, "gpu_set_texmipfilter() - should be passed a single parameter",
    "gpu_set_texmipfilter_ext() - incorrect number of parameters, should be (stage,filter)"};
constexpr SamplerSetter kMipBias = {
    eSS_MipBias, true, "gpu_set_texmipbias() - should be passed a single parameter",
    "gpu_set_texmipbias_ext() - incorrect number of parameters, should be (stage,bias)"};
constexpr SamplerSetter kMinMip = {
    eSS_MinMip, true, "gpu_set_texminmip() - should be passed a single parameter",
    "gpu_set_texminmip_ext() - incorrect number of parameters, should be (stage,minmip)"};
constexpr SamplerSetter kMaxMip = {
    eSS_MaxMip, true, "gpu_set_texmaxmip() - should be passed a single parameter",
    "gpu_set_texmaxmip_ext() - incorrect number of parameters, should be (stage,maxmip)"};
constexpr SamplerSetter kMaxAniso = {
    eSS_MaxAniso, false, "gpu_set_texmaxaniso() - should be passed a single parameter",
    "gpu_set_texmaxaniso_ext() - incorrect number of parameters, should be (stage,maxaniso)"};
constexpr SamplerSetter kMipEnable = {
    eSS_MipEnable, false, "gpu_set_texmipenable() - should be passed a single parameter",
    "gpu_set_texmipenable_ext() - incorrect number of parameters, should be (stage,mipenable)"};

// Every wrapper below picks one descriptor and a form; the argument handling itself lives in
// SetSampler.
MX_BUILTIN(F_GpuSetTexMipFilter) { SetSampler(argc, args, kMipFilter, false); }
MX_BUILTIN(F_GpuSetTexMipFilterExt) { SetSampler(argc, args, kMipFilter, true); }
MX_BUILTIN(F_GpuSetTexMipBias) { SetSampler(argc, args, kMipBias, false); }
MX_BUILTIN(F_GpuSetTexMipBiasExt) { SetSampler(argc, args, kMipBias, true); }
MX_BUILTIN(F_GpuSetTexMinMip) { SetSampler(argc, args, kMinMip, false); }
MX_BUILTIN(F_GpuSetTexMinMipExt) { SetSampler(argc, args, kMinMip, true); }
MX_BUILTIN(F_GpuSetTexMaxMip) { SetSampler(argc, args, kMaxMip, false); }
MX_BUILTIN(F_GpuSetTexMaxMipExt) { SetSampler(argc, args, kMaxMip, true); }
MX_BUILTIN(F_GpuSetTexMaxAniso) { SetSampler(argc, args, kMaxAniso, false); }
MX_BUILTIN(F_GpuSetTexMaxAnisoExt) { SetSampler(argc, args, kMaxAniso, true); }
MX_BUILTIN(F_GpuSetTexMipEnable) { SetSampler(argc, args, kMipEnable, false); }
MX_BUILTIN(F_GpuSetTexMipEnableExt) { SetSampler(argc, args, kMipEnable, true); }

// Filtering and repeat go through the engine setters, which also remember the wish per stage.
MX_BUILTIN(F_GpuSetTexFilter) {
  // Unlike the mip setters, filter and repeat go through engine calls that take a boolean and, in
  // the `_ext` forms, the raw stage number; stage checking is left to those calls.
  if (Count(argc, 1, "gpu_set_texfilter() - should be passed a single parameter"))
    GR_D3D_Set_Texture_Interpolation(QJGetBool(args, 0));
}
MX_BUILTIN(F_GpuSetTexFilterExt) {
  if (Count(argc, 2, "gpu_set_texfilter_ext() - incorrect number of parameters, should be (stage,linear)"))
    GR_D3D_Set_Texture_Interpolation_Ext(QJGetInt32(args, 0), QJGetBool(args, 1));
}
MX_BUILTIN(F_GpuSetTexRepeat) {
  if (Count(argc, 1, "gpu_set_texrepeat() - should be passed a single parameter"))
    GR_D3D_Set_Texture_Repeat(QJGetBool(args, 0));
}
MX_BUILTIN(F_GpuSetTexRepeatExt) {
  if (Count(argc, 2, "gpu_set_texrepeat_ext() - incorrect number of parameters, should be (stage,repeat)"))
    GR_D3D_Set_Texture_Repeat_Ext(QJGetInt32(args, 0), QJGetBool(args, 1));
}

// -- getters --------------------------------------------------------------------------------------------

// A getter without arguments: false after reporting a wrong count, the result then set to `fallback`
// (left as it was when there is none).
bool NoArguments(int argc, RValue& result, const char* message, const double* fallback) {
  // Exactly zero arguments succeed; on any other count the error is shown and the script
  // continues.
  if (argc == 0) return true;
  Report(message);
  // The fallback lets a misused getter still return a defined number: 0 for boolean getters, -1
  // for the blend-mode and sampler getters.
  if (fallback != nullptr) Result_SetReal(result, *fallback);
  return false;
}
// Kept at namespace scope so NoArguments can receive their addresses as fallbacks; null means
// "leave the result alone".
constexpr double kZero = 0.0;
constexpr double kMinusOne = -1.0;

void GetRender(int argc, RValue& result, eRenderState state, bool boolean, const char* message) {
  // Only boolean getters get a fallback of 0; the others leave the result untouched on a wrong
  // count.
  if (!NoArguments(argc, result, message, boolean ? &kZero : nullptr)) return;
  const uint32_t v = Render(state);
  // Boolean states fold any nonzero word to 1.0; the others return the stored word as an unsigned
  // number, so a stored 0xFFFFFFFF reads back as 4294967295, not -1.
  Result_SetReal(result, boolean ? (v != 0 ? 1.0 : 0.0) : static_cast<double>(v));
}

MX_BUILTIN(F_GpuGetBlendEnable) {
  GetRender(argc, result, eRS_AlphaBlendEnable, true, "gpu_get_blendenable() - shouldn't take any arguments");
}
MX_BUILTIN(F_GpuGetZTestEnable) {
  GetRender(argc, result, eRS_ZEnable, true, "gpu_get_ztestenable() - shouldn't take any arguments");
}
MX_BUILTIN(F_GpuGetZFunc) {
  GetRender(argc, result, eRS_ZFunc, false, "gpu_get_zfunc() - shouldn't take any arguments");
}
MX_BUILTIN(F_GpuGetZWriteEnable) {
  GetRender(argc, result, eRS_ZWriteEnable, true, "gpu_get_zwriteenable() - shouldn't take any arguments");
}
MX_BUILTIN(F_GpuGetCullMode) {
  GetRender(argc, result, eRS_CullMode, false, "gpu_get_cullmode() - shouldn't take any arguments");
}
MX_BUILTIN(F_GpuGetAlphaTestEnable) {
  GetRender(argc, result, eRS_AlphaTestEnable, true,
            "gpu_get_alphatestenable() - shouldn't take any arguments");
}
MX_BUILTIN(F_GpuGetAlphaTestRef) {
  GetRender(argc, result, eRS_AlphaRef, false, "gpu_get_alphatestref() - shouldn't take any arguments");
}
MX_BUILTIN(F_GpuGetAlphaTestFunc) {
  GetRender(argc, result, eRS_AlphaFunc, false, "gpu_get_alphatestfunc() - shouldn't take any arguments");
}
MX_BUILTIN(F_GpuGetBlendModeSrc) {
  GetRender(argc, result, eRS_SrcBlend, false, "gpu_get_blendmode_src() - shouldn't take any arguments");
}
MX_BUILTIN(F_GpuGetBlendModeDest) {
  GetRender(argc, result, eRS_DestBlend, false, "gpu_get_blendmode_dest() - shouldn't take any arguments");
}
MX_BUILTIN(F_GpuGetBlendModeSrcAlpha) {
  GetRender(argc, result, eRS_SrcBlendAlpha, false,
            "gpu_get_blendmode_srcalpha() - shouldn't take any arguments");
}
MX_BUILTIN(F_GpuGetBlendModeDestAlpha) {
  GetRender(argc, result, eRS_DestBlendAlpha, false,
            "gpu_get_blendmode_destalpha() - shouldn't take any arguments");
}

// The fog is read whatever the arguments.
MX_BUILTIN(F_GpuGetFog) {
  // Returns [enable, colour, start, end], with enable folded to 0 or 1 and both distances
  // converted back from their float bit patterns.
  CreateArray(&result, 4, Render(eRS_FogEnable) != 0 ? 1.0 : 0.0, static_cast<double>(Render(eRS_FogColor)),
              static_cast<double>(FloatOf(Render(eRS_FogStart))),
              static_cast<double>(FloatOf(Render(eRS_FogEnd))));
}

// The named mode whose factors are in force for colour and alpha alike, else -1.
MX_BUILTIN(F_GpuGetBlendMode) {
  if (!NoArguments(argc, result, "gpu_get_blendmode() - shouldn't take any arguments", &kMinusOne)) return;
  struct Mode {
    uint32_t src, dest;
  };
  // The position in this table is the mode number returned; for example src 1 with dest 4 on both
  // colour and alpha gives 3.
  static constexpr Mode kModes[] = {{5, 6}, {5, 2}, {5, 4}, {1, 4}};
  const uint32_t src = Render(eRS_SrcBlend), dest = Render(eRS_DestBlend);
  double mode = -1;
  // A match is only looked for when the alpha factors equal the colour factors, so any
  // separate-alpha setup reads back as -1.
  if (src == Render(eRS_SrcBlendAlpha) && dest == Render(eRS_DestBlendAlpha))
    for (int i = 0; i < 4; ++i)
      if (kModes[i].src == src && kModes[i].dest == dest) mode = i;
  Result_SetReal(result, mode);
}

MX_BUILTIN(F_GpuGetBlendModeExt) {
  if (!NoArguments(argc, result, "gpu_get_blendmode_ext() - shouldn't take any arguments", &kMinusOne))
    return;
  // Only the colour factors are returned; the alpha pair is reported by the sepalpha getter.
  CreateArray(&result, 2, static_cast<double>(Render(eRS_SrcBlend)),
              static_cast<double>(Render(eRS_DestBlend)));
}

MX_BUILTIN(F_GpuGetBlendModeExtSepAlpha) {
  if (!NoArguments(argc, result, "gpu_get_blendmode_ext_sepalpha() - shouldn't take any arguments",
                   &kMinusOne))
    return;
  CreateArray(&result, 4, static_cast<double>(Render(eRS_SrcBlend)),
              static_cast<double>(Render(eRS_DestBlend)), static_cast<double>(Render(eRS_SrcBlendAlpha)),
              static_cast<double>(Render(eRS_DestBlendAlpha)));
}

// Both names report under the same text.
MX_BUILTIN(F_GpuGetColourWriteEnable) {
  if (!NoArguments(argc, result, "gpu_get_colorwriteenable_r() - shouldn't take any arguments", &kZero))
    return;
  // One word holds all four channel switches, one bit per channel.
  const uint32_t mask = Render(eRS_ColorWriteEnable);
  // For example, a mask of 5 gives [1, 0, 1, 0].
  CreateArray(&result, 4, (mask & 1) != 0 ? 1.0 : 0.0, (mask & 2) != 0 ? 1.0 : 0.0,
              (mask & 4) != 0 ? 1.0 : 0.0, (mask & 8) != 0 ? 1.0 : 0.0);
}

struct SamplerGetter {
  eSamplerState state;
  bool isFloat;
  const char* message;
  const char* extMessage;
};

// Float states are bit-cast back before widening to double, matching what the setters stored.
double SamplerValue(int stage, eSamplerState state, bool isFloat) {
  const uint32_t v = g_States.GetSamplerState(stage, state);
  return isFloat ? static_cast<double>(FloatOf(v)) : static_cast<double>(v);
}

// Stage 0 for the plain form; -1 for a wrong count or a stage outside 0..7.
void GetSampler(int argc, RValue* args, RValue& result, const SamplerGetter& g, bool ext) {
  // The plain form reads only stage 0, even though the plain setter wrote every stage.
  if (!ext) {
    if (NoArguments(argc, result, g.message, &kMinusOne))
      Result_SetReal(result, SamplerValue(0, g.state, g.isFloat));
    return;
  }
  // A wrong count in the stage form reports and returns -1, the same result as a bad stage.
  if (argc != 1) {
    Report(g.extMessage);
    Result_SetReal(result, -1);
    return;
  }
  const int stage = QJGetInt32(args, 0);
  // An invalid stage gives -1 without any report, and the state is never read.
  Result_SetReal(result, ValidStage(stage) ? SamplerValue(stage, g.state, g.isFloat) : -1.0);
}

constexpr SamplerGetter kGetMipFilter = {
    eSS_MipFilter, false, "gpu_get_texmipfilter() - shouldn't take any arguments",
    "gpu_get_texmipfilter_ext() - incorrect number of parameters, should take stage index"};
constexpr SamplerGetter kGetMipBias = {
    eSS_MipBias, true, "gpu_get_texmipbias() - shouldn't take any parameters",
    "gpu_get_texmipbias_ext() - incorrect number of parameters, should take stage index"};
constexpr SamplerGetter kGetMinMip = {
    eSS_MinMip, true, "gpu_get_texminmip() - shouldn't take any parameters",
    "gpu_get_texminmip_ext() - incorrect number of parameters, should take stage index"};
constexpr SamplerGetter kGetMaxMip = {eSS_MaxMip, true, "gpu_get_texmaxmip() - shouldn't take any parameters",
                                      "gpu_get_texmaxmip_ext() - should take stage index"};
constexpr SamplerGetter kGetMaxAniso = {eSS_MaxAniso, false,
                                        "gpu_get_texmaxaniso() - shouldn't take any parameters",
                                        "gpu_get_texmaxaniso_ext() - should take stage index"};
constexpr SamplerGetter kGetMipEnable = {eSS_MipEnable, false,
                                         "gpu_get_texmipenable() - shouldn't take any parameters",
                                         "gpu_get_texmipenable_ext() - should take stage index"};

MX_BUILTIN(F_GpuGetTexMipFilter) { GetSampler(argc, args, result, kGetMipFilter, false); }
MX_BUILTIN(F_GpuGetTexMipFilterExt) { GetSampler(argc, args, result, kGetMipFilter, true); }
MX_BUILTIN(F_GpuGetTexMipBias) { GetSampler(argc, args, result, kGetMipBias, false); }
MX_BUILTIN(F_GpuGetTexMipBiasExt) { GetSampler(argc, args, result, kGetMipBias, true); }
MX_BUILTIN(F_GpuGetTexMinMip) { GetSampler(argc, args, result, kGetMinMip, false); }
MX_BUILTIN(F_GpuGetTexMinMipExt) { GetSampler(argc, args, result, kGetMinMip, true); }
MX_BUILTIN(F_GpuGetTexMaxMip) { GetSampler(argc, args, result, kGetMaxMip, false); }
MX_BUILTIN(F_GpuGetTexMaxMipExt) { GetSampler(argc, args, result, kGetMaxMip, true); }
MX_BUILTIN(F_GpuGetTexMaxAniso) { GetSampler(argc, args, result, kGetMaxAniso, false); }
MX_BUILTIN(F_GpuGetTexMaxAnisoExt) { GetSampler(argc, args, result, kGetMaxAniso, true); }
MX_BUILTIN(F_GpuGetTexMipEnable) { GetSampler(argc, args, result, kGetMipEnable, false); }
MX_BUILTIN(F_GpuGetTexMipEnableExt) { GetSampler(argc, args, result, kGetMipEnable, true); }

// Filter and repeat answer booleans: linear magnification, repeat in u; false for a wrong count or stage.
bool IsLinear(int stage) { return g_States.GetSamplerState(stage, eSS_MagFilter) == 1; }
bool Repeats(int stage) { return g_States.GetSamplerState(stage, eSS_AddressU) == 0; }

// Shared by the four filter and repeat getters: the plain form reads stage 0 and the `_ext` form
// reads the stage passed in.
void GetStageFlag(int argc, RValue* args, RValue& result, bool (*flag)(int), bool ext, const char* message) {
  if (argc != (ext ? 1 : 0)) {
    Report(message);
    Result_SetReal(result, 0);
    return;
  }
  const int stage = ext ? QJGetInt32(args, 0) : 0;
  // The && short-circuit keeps `flag` from reading an out-of-range stage, so a bad stage simply
  // answers 0.
  Result_SetReal(result, ValidStage(stage) && flag(stage) ? 1.0 : 0.0);
}

MX_BUILTIN(F_GpuGetTexFilter) {
  GetStageFlag(argc, args, result, IsLinear, false, "gpu_get_texfilter() - shouldn't take any arguments");
}
MX_BUILTIN(F_GpuGetTexFilterExt) {
  GetStageFlag(argc, args, result, IsLinear, true,
               "gpu_get_texfilter_ext() - wrong number of arguments - should take stage index");
}
MX_BUILTIN(F_GpuGetTexRepeat) {
  GetStageFlag(argc, args, result, Repeats, false, "gpu_get_texrepeat() - shouldn't take any arguments");
}
MX_BUILTIN(F_GpuGetTexRepeatExt) {
  GetStageFlag(argc, args, result, Repeats, true,
               "gpu_get_texrepeat_ext() - wrong number of arguments - should take stage index");
}

// -- the whole state ------------------------------------------------------------------------------------

MX_BUILTIN(F_GpuPushState) { g_States.SaveStates(); }
// Push and pop ignore their arguments and hand the whole state to the manager's save and restore
// stack; pop must match an earlier push.
MX_BUILTIN(F_GpuPopState) { g_States.RestoreStates(); }

struct RenderKey {
  const char* key;
  eRenderState state;
  bool isFloat;
};
// Shared by gpu_get_state and gpu_set_state, so a key added here is both exported and accepted.
// The array size is fixed by GPU_STATE_RENDER_KEYS, so the entry count must match it.
constexpr RenderKey kRenderKeys[GPU_STATE_RENDER_KEYS] = {
    {"blendenable", eRS_AlphaBlendEnable, false},
    {"ztestenable", eRS_ZEnable, false},
    {"zfunc", eRS_ZFunc, false},
    {"zwriteenable", eRS_ZWriteEnable, false},
    {"fogenable", eRS_FogEnable, false},
    {"fogcolor", eRS_FogColor, false},
    {"fogstart", eRS_FogStart, true},
    {"fogend", eRS_FogEnd, true},
    {"cullmode", eRS_CullMode, false},
    {"srcblend", eRS_SrcBlend, false},
    {"destblend", eRS_DestBlend, false},
    {"srcblendalpha", eRS_SrcBlendAlpha, false},
    {"destblendalpha", eRS_DestBlendAlpha, false},
    {"sepalphaenable", eRS_SeparateAlphaBlendEnable, false},
    {"colorwriteenable", eRS_ColorWriteEnable, false},
    {"alphatestenable", eRS_AlphaTestEnable, false},
    {"alphatestref", eRS_AlphaRef, false},
    {"alphatestfunc", eRS_AlphaFunc, false},
};

// Sampler keys are the name followed by a stage number; `length` is the name's character count,
// used for prefix matching in ApplyMapEntry.
struct SamplerKey {
  const char* name;
  size_t length;
  eSamplerState state;
  bool isFloat;
};
// No name here is a prefix of another, so the first prefix match in ApplyMapEntry is the only
// possible one.
constexpr SamplerKey kSamplerKeys[GPU_STATE_SAMPLER_NAMES] = {
    {"magfilter", 9, eSS_MagFilter, false}, {"minfilter", 9, eSS_MinFilter, false},
    {"mipfilter", 9, eSS_MipFilter, false}, {"addressu", 8, eSS_AddressU, false},
    {"addressv", 8, eSS_AddressV, false},   {"mipmip", 6, eSS_MinMip, true},
    {"maxmip", 6, eSS_MaxMip, true},        {"mipbias", 7, eSS_MipBias, true},
    {"maxaniso", 8, eSS_MaxAniso, false},   {"mipenable", 9, eSS_MipEnable, false},
};

// Turns a stored word into the map's number: float states through their bit pattern, the rest as
// unsigned integers.
double MapValue(uint32_t bits, bool isFloat) {
  return isFloat ? static_cast<double>(FloatOf(bits)) : static_cast<double>(bits);
}

MX_BUILTIN(F_GpuGetState) {
  // Held for the whole build so the map is filled without interleaving with other ds_map access.
  DS_AutoMutex lock;
  // The new map's handle is what the script receives; the script owns the map from here on.
  const int handle = CreateDsMap(0);
  CDS_Map* map = GetDsMap(handle);
  // The render keys go first, one entry per table row.
  for (const RenderKey& k : kRenderKeys) map->Add(k.key, MapValue(Render(k.state), k.isFloat), nullptr);
  // Large enough for the longest sampler name plus a stage digit, with room to spare.
  char key[32];
  for (const SamplerKey& k : kSamplerKeys) {
    for (int stage = 0; stage < kTextureStages; ++stage) {
      // Produces keys such as "magfilter0" through "magfilter7": every name gets every stage,
      // kTextureStages keys per name.
      std::snprintf(key, sizeof(key), "%s%d", k.name, stage);
      map->Add(key, MapValue(g_States.GetSamplerState(stage, k.state), k.isFloat), nullptr);
    }
  }
  // The handle is returned as a real, the way scripts pass map handles back to gpu_set_state.
  Result_SetReal(result, handle);
}

// The number a map value holds; false for a value that is not a number (the key is then skipped).
bool NumberOf(const RValue& value, double& out) {
  // Bool values are read from the same real field as reals, so true arrives as its stored number.
  switch (KindOf(&value)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      out = value.val;
      return true;
    case VALUE_INT32:
      out = value.v32;
      return true;
    // Large 64-bit values lose precision in the double, then pass through StateWord like any other
    // number.
    case VALUE_INT64:
      out = static_cast<double>(value.v64);
      return true;
    default:
      return false;
  }
}

// Integer states go through DoubleToInt32Wrap before the unsigned cast; float states store the
// bits of the value narrowed to float.
uint32_t StateWord(double number, bool isFloat) {
  return isFloat ? std::bit_cast<uint32_t>(static_cast<float>(number))
                 : static_cast<uint32_t>(DoubleToInt32Wrap(number));
}

// The stage after a sampler name: the decimal number its digits spell, or -1 when it is not all digits.
// Numbers past the stages are all answered by 8, which no stage has.
int StageOf(const char* digits) {
  // A bare name with no digits, such as "magfilter", is rejected.
  if (*digits == '\0') return -1;
  int stage = 0;
  for (const char* c = digits; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return -1;
    // Stops growing once the running value reaches kTextureStages. So "3" gives 3, "12" gives 12
    // and "123" stops at 8 after the second digit; long digit strings cannot overflow, and none of
    // these pass ValidStage.
    stage = stage < kTextureStages ? stage * 10 + (*c - '0') : kTextureStages;
  }
  return stage;
}

// Keys that match no table entry are dropped without a report.
void ApplyMapEntry(const char* key, double number) {
  for (const RenderKey& k : kRenderKeys) {
    if (std::strcmp(key, k.key) == 0) {
      SetRender(k.state, StateWord(number, k.isFloat));
      return;
    }
  }
  for (const SamplerKey& k : kSamplerKeys) {
    // Render keys need an exact match, but sampler names match as a prefix, so the rest of the key
    // is read as the stage.
    if (std::strncmp(key, k.name, k.length) != 0) continue;
    const int stage = StageOf(key + k.length);
    // The loop returns after the first name that matches even when the stage is invalid, so
    // "magfilterx" is dropped rather than tried against other names.
    if (ValidStage(stage)) g_States.SetSamplerState(stage, k.state, StateWord(number, k.isFloat));
    return;
  }
}

MX_BUILTIN(F_GpuSetState) {
  // The count is checked before taking the lock, so a misuse never locks.
  if (!Count(argc, 1, "gpu_set_state() - wrong number of arguments - should take ds_map")) return;
  // Held while the map is looked up and walked, so its table cannot change under the loop.
  DS_AutoMutex lock;
  CDS_Map* map = DsMap_Get(QJGetInt32(args, 0));
  if (map == nullptr) {
    Report("gpu_set_state() - ds_map index is invalid");
    return;
  }
  // Entries are visited in the hash table's order. Each key sets a separate state, so that order
  // does not change the result.
  const Hash<MapStore>& table = map->Table();
  for (MapNode* n = table.First(); n != nullptr; n = table.Next(n)) {
    const MapStore& entry = *n->m_pObj;
    double number = 0;
    // Entries are skipped without a report when the key is not a non-null string or the value is
    // not a number.
    if (KindOf(&entry.m_key) != VALUE_STRING || entry.m_key.pRefString == nullptr ||
        entry.m_key.pRefString->get() == nullptr || !NumberOf(entry.m_value, number))
      continue;
    // The key string is only read during this call; ApplyMapEntry does not keep it.
    ApplyMapEntry(entry.m_key.pRefString->get(), number);
  }
}
}  // namespace

// The registration table. Alias spellings such as gpu_set_tex_filter and gpu_set_texfilter point
// at the same function. The third field matches the count each function checks, with -1 for
// setters that take either the values or one array.
const ConditionalRegistration g_GpuStateFunctionRows[GPU_STATE_FUNCTION_COUNT] = {
    {{"gpu_set_blendenable", F_GpuSetBlendEnable, 1, true}, kNewGeneration},
    {{"gpu_set_ztestenable", F_GpuSetZTestEnable, 1, true}, kNewGeneration},
    {{"gpu_set_zfunc", F_GpuSetZFunc, 1, true}, kNewGeneration},
    {{"gpu_set_zwriteenable", F_GpuSetZWriteEnable, 1, true}, kNewGeneration},
    {{"gpu_set_fog", F_GpuSetFog, -1, true}, kNewGeneration},
    {{"gpu_set_cullmode", F_GpuSetCullMode, 1, true}, kNewGeneration},
    {{"gpu_set_blendmode", F_GpuSetBlendMode, 1, true}, kNewGeneration},
    {{"gpu_set_blendmode_ext", F_GpuSetBlendModeExt, -1, true}, kNewGeneration},
    {{"gpu_set_blendmode_ext_sepalpha", F_GpuSetBlendModeExtSepAlpha, -1, true}, kNewGeneration},
    {{"gpu_set_colorwriteenable", F_GpuSetColourWriteEnable, -1, true}, kNewGeneration},
    {{"gpu_set_colourwriteenable", F_GpuSetColourWriteEnable, -1, true}, kNewGeneration},
    {{"gpu_set_alphatestenable", F_GpuSetAlphaTestEnable, 1, true}, kNewGeneration},
    {{"gpu_set_alphatestref", F_GpuSetAlphaTestRef, 1, true}, kNewGeneration},
    {{"gpu_set_alphatestfunc", F_GpuSetAlphaTestFunc, 1, true}, kNewGeneration},
    {{"gpu_set_texfilter", F_GpuSetTexFilter, 1, true}, kNewGeneration},
    {{"gpu_set_texfilter_ext", F_GpuSetTexFilterExt, 2, true}, kNewGeneration},
    {{"gpu_set_texrepeat", F_GpuSetTexRepeat, 1, true}, kNewGeneration},
    {{"gpu_set_texrepeat_ext", F_GpuSetTexRepeatExt, 2, true}, kNewGeneration},
    {{"gpu_set_tex_filter", F_GpuSetTexFilter, 1, true}, kNewGeneration},
    {{"gpu_set_tex_filter_ext", F_GpuSetTexFilterExt, 2, true}, kNewGeneration},
    {{"gpu_set_tex_repeat", F_GpuSetTexRepeat, 1, true}, kNewGeneration},
    {{"gpu_set_tex_repeat_ext", F_GpuSetTexRepeatExt, 2, true}, kNewGeneration},
    {{"gpu_set_tex_mip_filter", F_GpuSetTexMipFilter, 1, true}, kNewGeneration},
    {{"gpu_set_tex_mip_filter_ext", F_GpuSetTexMipFilterExt, 2, true}, kNewGeneration},
    {{"gpu_set_tex_mip_bias", F_GpuSetTexMipBias, 1, true}, kNewGeneration},
    {{"gpu_set_tex_mip_bias_ext", F_GpuSetTexMipBiasExt, 2, true}, kNewGeneration},
    {{"gpu_set_tex_min_mip", F_GpuSetTexMinMip, 1, true}, kNewGeneration},
    {{"gpu_set_tex_min_mip_ext", F_GpuSetTexMinMipExt, 2, true}, kNewGeneration},
    {{"gpu_set_tex_max_mip", F_GpuSetTexMaxMip, 1, true}, kNewGeneration},
    {{"gpu_set_tex_max_mip_ext", F_GpuSetTexMaxMipExt, 2, true}, kNewGeneration},
    {{"gpu_set_tex_max_aniso", F_GpuSetTexMaxAniso, 1, true}, kNewGeneration},
    {{"gpu_set_tex_max_aniso_ext", F_GpuSetTexMaxAnisoExt, 2, true}, kNewGeneration},
    {{"gpu_set_tex_mip_enable", F_GpuSetTexMipEnable, 1, true}, kNewGeneration},
    {{"gpu_set_tex_mip_enable_ext", F_GpuSetTexMipEnableExt, 2, true}, kNewGeneration},
    {{"gpu_get_blendenable", F_GpuGetBlendEnable, 0, true}, kNewGeneration},
    {{"gpu_get_ztestenable", F_GpuGetZTestEnable, 0, true}, kNewGeneration},
    {{"gpu_get_zfunc", F_GpuGetZFunc, 0, true}, kNewGeneration},
    {{"gpu_get_zwriteenable", F_GpuGetZWriteEnable, 0, true}, kNewGeneration},
    {{"gpu_get_fog", F_GpuGetFog, 0, true}, kNewGeneration},
    {{"gpu_get_cullmode", F_GpuGetCullMode, 0, true}, kNewGeneration},
    {{"gpu_get_blendmode", F_GpuGetBlendMode, 0, true}, kNewGeneration},
    {{"gpu_get_blendmode_ext", F_GpuGetBlendModeExt, 0, true}, kNewGeneration},
    {{"gpu_get_blendmode_ext_sepalpha", F_GpuGetBlendModeExtSepAlpha, 0, true}, kNewGeneration},
    {{"gpu_get_blendmode_src", F_GpuGetBlendModeSrc, 0, true}, kNewGeneration},
    {{"gpu_get_blendmode_dest", F_GpuGetBlendModeDest, 0, true}, kNewGeneration},
    {{"gpu_get_blendmode_srcalpha", F_GpuGetBlendModeSrcAlpha, 0, true}, kNewGeneration},
    {{"gpu_get_blendmode_destalpha", F_GpuGetBlendModeDestAlpha, 0, true}, kNewGeneration},
    {{"gpu_get_colorwriteenable", F_GpuGetColourWriteEnable, 0, true}, kNewGeneration},
    {{"gpu_get_colourwriteenable", F_GpuGetColourWriteEnable, 0, true}, kNewGeneration},
    {{"gpu_get_alphatestenable", F_GpuGetAlphaTestEnable, 0, true}, kNewGeneration},
    {{"gpu_get_alphatestref", F_GpuGetAlphaTestRef, 0, true}, kNewGeneration},
    {{"gpu_get_alphatestfunc", F_GpuGetAlphaTestFunc, 0, true}, kNewGeneration},
    {{"gpu_get_texfilter", F_GpuGetTexFilter, 0, true}, kNewGeneration},
    {{"gpu_get_texfilter_ext", F_GpuGetTexFilterExt, 1, true}, kNewGeneration},
    {{"gpu_get_texrepeat", F_GpuGetTexRepeat, 0, true}, kNewGeneration},
    {{"gpu_get_texrepeat_ext", F_GpuGetTexRepeatExt, 1, true}, kNewGeneration},
    {{"gpu_get_tex_filter", F_GpuGetTexFilter, 0, true}, kNewGeneration},
    {{"gpu_get_tex_filter_ext", F_GpuGetTexFilterExt, 1, true}, kNewGeneration},
    {{"gpu_get_tex_repeat", F_GpuGetTexRepeat, 0, true}, kNewGeneration},
    {{"gpu_get_tex_repeat_ext", F_GpuGetTexRepeatExt, 1, true}, kNewGeneration},
    {{"gpu_get_tex_mip_filter", F_GpuGetTexMipFilter, 0, true}, kNewGeneration},
    {{"gpu_get_tex_mip_filter_ext", F_GpuGetTexMipFilterExt, 1, true}, kNewGeneration},
    {{"gpu_get_tex_mip_bias", F_GpuGetTexMipBias, 0, true}, kNewGeneration},
    {{"gpu_get_tex_mip_bias_ext", F_GpuGetTexMipBiasExt, 1, true}, kNewGeneration},
    {{"gpu_get_tex_min_mip", F_GpuGetTexMinMip, 0, true}, kNewGeneration},
    {{"gpu_get_tex_min_mip_ext", F_GpuGetTexMinMipExt, 1, true}, kNewGeneration},
    {{"gpu_get_tex_max_mip", F_GpuGetTexMaxMip, 0, true}, kNewGeneration},
    {{"gpu_get_tex_max_mip_ext", F_GpuGetTexMaxMipExt, 1, true}, kNewGeneration},
    {{"gpu_get_tex_max_aniso", F_GpuGetTexMaxAniso, 0, true}, kNewGeneration},
    {{"gpu_get_tex_max_aniso_ext", F_GpuGetTexMaxAnisoExt, 1, true}, kNewGeneration},
    {{"gpu_get_tex_mip_enable", F_GpuGetTexMipEnable, 0, true}, kNewGeneration},
    {{"gpu_get_tex_mip_enable_ext", F_GpuGetTexMipEnableExt, 1, true}, kNewGeneration},
    {{"gpu_push_state", F_GpuPushState, 0, true}, kNewGeneration},
    {{"gpu_pop_state", F_GpuPopState, 0, true}, kNewGeneration},
    {{"gpu_get_state", F_GpuGetState, 0, true}, kNewGeneration},
    {{"gpu_set_state", F_GpuSetState, 1, true}, kNewGeneration},
};
