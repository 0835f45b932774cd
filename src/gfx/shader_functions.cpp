/*
 * Implements the scripts' shader built-ins and registers them by name. Handlers read their
 * arguments and check a shader handle through ShaderArgument, which gives a non-fatal report and
 * leaves the preset result. Uniform values are sent only after BeforeUniform has flushed the batch
 * and applied any pending selection, so they reach the program that draws next. The direct QJZSL
 * entries use the same selection and scalar-uniform paths as the built-ins.
 */
#include "gfx/shader_functions.h"

#include <algorithm>
#include <vector>

#include "code/builtin_result.h"
#include "code/error.h"
#include "core/argument_getters.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/graphics_display.h"
#include "gfx/graphics_flush.h"
#include "gfx/graphics_matrix.h"
#include "gfx/shader.h"
#include "gfx/shader_uniform_set.h"
#include "gfx/shader_user.h"
#include "gfx/texture.h"
#include "gfx/texture_binding.h"
#include "gfx/texture_handle.h"
#include "gfx/texture_table.h"

namespace {
constexpr const char* kIllegalHandle = "Illegal shader handle";

// The shader a handle argument names; null after the non-fatal report for a handle outside the table.
Shader* ShaderArgument(RValue* args) {
  // A number outside the table and an empty slot both give null here, so both are reported as
  // illegal handles.
  Shader* shader = GetShader(QJGetInt32(args, 0));
  if (shader == nullptr) Error_Show_Action(kIllegalHandle, false);
  return shader;
}

// Uniforms reach the program that draws next: close the batch, then perform a pending selection.
void BeforeUniform() {
  Graphics::Flush();
  // The flush comes first so drawing already queued under the old program finishes before the
  // program or its uniforms change.
  if (g_ShaderDirty) FlushShader();
}

// The cells of a one-row array argument with at least `minimum` values, or null after "Illegal argument
// type" (no array) or "Illegal array count" (too short).
const DynamicArrayOfRValue* ArrayArgument(RValue* args, int i, int minimum) {
  const RValue& a = args[i];
  // Only an array value is accepted; any other kind is reported as a type error.
  const RefDynamicArrayOfRValue* array = KindOf(&a) == VALUE_ARRAY ? a.pRefArray : nullptr;
  if (array == nullptr) {
    Error_Show_Action("Illegal argument type", false);
    return nullptr;
  }
  // Only the first row is read, and an array with no rows is reported as too short.
  const DynamicArrayOfRValue* row = array->length > 0 && array->m_Array != nullptr ? &array->m_Array[0] : nullptr;
  if (row == nullptr || row->length < minimum) {
    Error_Show_Action("Illegal array count", false);
    return nullptr;
  }
  return row;
}

// The array's values as floats, padded with zeros to `multiple`.
std::vector<float> Floats(const DynamicArrayOfRValue* row, int multiple) {
  // Rounds the length up to a whole number of groups: a length of 5 with multiple 4 gives (5 + 3)
  // / 4 * 4 = 8, and cells 5 to 7 stay 0.
  const int padded = (row->length + multiple - 1) / multiple * multiple;
  std::vector<float> values(static_cast<size_t>(padded), 0.0f);
  for (int i = 0; i < row->length; ++i) values[static_cast<size_t>(i)] = QJGetFloat(row->arr, i);
  return values;
}

MX_BUILTIN(F_Shader_Set) {
  const int handle = QJGetInt32(args, 0);
  // -1 means no shader and bypasses the table check, so it is never reported as an illegal handle.
  if (handle == -1) {
    QJZSL_shader_set(-1);
    return;
  }
  if (ShaderArgument(args) != nullptr) QJZSL_shader_set(handle);
}
MX_BUILTIN(F_Shader_Get_Name) {
  const int handle = QJGetInt32(args, 0);
  Shader* shader = GetShader(handle);
  if (shader == nullptr) {
    // An unknown handle is reported through QJError with its number, not through the non-fatal
    // illegal-handle report.
    QJError("Illegal shader index %d", handle);
    return;
  }
  QJCreateString(&result, shader->name != nullptr ? shader->name : "");
}
MX_BUILTIN(F_Shader_Reset) { QJZSL_shader_reset(); }
MX_BUILTIN(F_Shader_Current) {
  // Returns the shader that was asked for, which may not be in force yet, or -1 when none was
  // asked for.
  Result_SetReal(result, g_NextActiveUserShader != nullptr ? g_NextActiveUserShader->id : -1);
}
MX_BUILTIN(F_Shader_Get_Uniform) {
  // Preset so that an illegal handle returns -1.
  Result_SetReal(result, -1.0);
  Shader* shader = ShaderArgument(args);
  if (shader != nullptr) Result_SetReal(result, Shader_Get_Uniform_Handle(shader, QJGetString(args, 1)));
}
MX_BUILTIN(F_Shader_Get_Sampler_Index) {
  Result_SetReal(result, -1.0);
  Shader* shader = ShaderArgument(args);
  if (shader != nullptr) Result_SetReal(result, Shader_Get_Sampler_Index(shader, QJGetString(args, 1)));
}
// Both setters take any number of arguments: without the uniform's handle there is nothing to set.
MX_BUILTIN(F_Shader_Set_Uniform_I) {
  if (argc < 1) return;
  double v[4] = {};
  // At most four values are read and any extras are ignored: argc 3 gives count 2, and v[2] and
  // v[3] stay 0.
  const int count = std::min(argc - 1, 4);
  for (int i = 0; i < count; ++i) v[i] = QJGetReal(args, i + 1);
  QJZSL_shader_set_uniform_i(QJGetInt32(args, 0), count, v[0], v[1], v[2], v[3]);
}
MX_BUILTIN(F_Shader_Set_Uniform_F) {
  if (argc < 1) return;
  float v[4] = {};
  const int count = std::min(argc - 1, 4);
  for (int i = 0; i < count; ++i) v[i] = QJGetFloat(args, i + 1);
  QJZSL_shader_set_uniform_f(QJGetInt32(args, 0), count, v[0], v[1], v[2], v[3]);
}
MX_BUILTIN(F_Shader_Set_Uniform_I_Array) {
  const DynamicArrayOfRValue* row = ArrayArgument(args, 1, 1);
  if (row == nullptr) return;
  // The values are converted before the flush, so a conversion fails before any drawing is forced.
  std::vector<int> values(static_cast<size_t>(row->length));
  for (int i = 0; i < row->length; ++i) values[static_cast<size_t>(i)] = QJGetInt32(row->arr, i);
  BeforeUniform();
  Shader_Set_Uniform_IA(QJGetInt32(args, 0), row->length, values.data());
}
MX_BUILTIN(F_Shader_Set_Uniform_F_Array) {
  const DynamicArrayOfRValue* row = ArrayArgument(args, 1, 1);
  if (row == nullptr) return;
  // The buffer is padded to a multiple of four floats, but only row->length is passed as the
  // count; for example, 6 values give an 8-float buffer with count 6.
  const std::vector<float> values = Floats(row, 4);
  BeforeUniform();
  Shader_Set_Uniform_FA(QJGetInt32(args, 0), row->length, values.data());
}
MX_BUILTIN(F_Shader_Set_Uniform_Matrix) {
  BeforeUniform();
  // Sends only the current world matrix, as one matrix.
  Shader_Set_Uniform_Matrix_N(QJGetInt32(args, 0), 1, reinterpret_cast<const float*>(&m_CurrentMatrix[eMatrix_World]));
}
MX_BUILTIN(F_Shader_Set_Uniform_Matrix_Array) {
  const DynamicArrayOfRValue* row = ArrayArgument(args, 1, 16);
  if (row == nullptr) return;
  const std::vector<float> values = Floats(row, 1);
  BeforeUniform();
  // Any partial matrix at the end is dropped: 40 values give 40 / 16 = 2 matrices, and the last 8
  // are ignored.
  Shader_Set_Uniform_Matrix_N(QJGetInt32(args, 0), row->length / 16, values.data());
}
MX_BUILTIN(F_Shader_Is_Compiled) {
  // Preset so that an illegal handle returns 0.
  Result_SetReal(result, 0.0);
  Shader* shader = ShaderArgument(args);
  // A shader waiting for the renderer's context has not compiled yet either.
  if (shader != nullptr) Result_SetReal(result, shader->errorText == nullptr && shader->compiledIndex >= 0 ? 1.0 : 0.0);
}
MX_BUILTIN(F_Shaders_Are_Supported) { Result_SetReal(result, Graphics::ShadersSupported() ? 1.0 : 0.0); }

// Binds the texture a handle names (the blank texture for none) on a stage. A handle naming a slot or
// entry whose texture is gone binds nothing.
MX_BUILTIN(F_Shader_Set_Texture) {
  const int stage = QJGetInt32(args, 0);
  // The handle may be a pointer or an integer, and TextureOfHandle accepts either form.
  const int64_t value = QJGetPtrOrInt(args, 1);
  Texture* texture = TextureOfHandle(value);
  if (texture != nullptr) {
    Shader_Set_Texture(stage, texture);
    return;
  }
  // -1 and numbers that could be slots (free ones) mean no texture: the blank one. A larger unknown value is
  // no live entry and binds nothing.
  if (!ResolveTextureHandle(value).IsNone() || value >= tex_textures.count) return;
  // Flushing first keeps batched drawing on the texture it was queued with before the stage is
  // cleared.
  Graphics::Flush();
  Graphics::SetTexture(stage, nullptr);
}
MX_BUILTIN(F_Texture_Get_Texel_Width) {
  const Texture* texture = TextureOfHandle(QJGetPtrOrInt(args, 0));
  // A missing texture or one with zero width gives 1 rather than dividing by zero.
  Result_SetReal(result, texture != nullptr && texture->width > 0 ? 1.0 / texture->width : 1.0);
}
MX_BUILTIN(F_Texture_Get_Texel_Height) {
  const Texture* texture = TextureOfHandle(QJGetPtrOrInt(args, 0));
  Result_SetReal(result, texture != nullptr && texture->height > 0 ? 1.0 / texture->height : 1.0);
}

// A count of -1 marks the two scalar setters, which accept any number of arguments; every row is
// passed to Function_Add unchanged.
const BuiltinRegistration kShaderFunctionRows[] = {
    {"shader_set", F_Shader_Set, 1, true},
    {"shader_get_name", F_Shader_Get_Name, 1, true},
    {"shader_reset", F_Shader_Reset, 1, true},
    {"shader_current", F_Shader_Current, 0, true},
    {"shader_get_uniform", F_Shader_Get_Uniform, 2, true},
    {"shader_get_sampler_index", F_Shader_Get_Sampler_Index, 2, true},
    {"shader_set_uniform_i", F_Shader_Set_Uniform_I, -1, true},
    {"shader_set_uniform_i_array", F_Shader_Set_Uniform_I_Array, 2, true},
    {"shader_set_uniform_f", F_Shader_Set_Uniform_F, -1, true},
    {"shader_set_uniform_f_array", F_Shader_Set_Uniform_F_Array, 2, true},
    {"shader_set_uniform_matrix", F_Shader_Set_Uniform_Matrix, 1, true},
    {"shader_set_uniform_matrix_array", F_Shader_Set_Uniform_Matrix_Array, 2, true},
    {"shader_is_compiled", F_Shader_Is_Compiled, 1, true},
    {"shaders_are_supported", F_Shaders_Are_Supported, 0, true},
    {"texture_set_stage", F_Shader_Set_Texture, 2, true},
    {"texture_get_texel_width", F_Texture_Get_Texel_Width, 1, true},
    {"texture_get_texel_height", F_Texture_Get_Texel_Height, 1, true},
};
}  // namespace

void InitShaderFunctions() {
  for (const BuiltinRegistration& row : kShaderFunctionRows) Function_Add(row.name, row.routine, row.argc, row.flag);
}

// Performs no handle check: an unknown handle makes GetShader return null, so no user shader is
// selected.
void QJZSL_shader_set(int handle) { Shader_Select(GetShader(handle)); }
void QJZSL_shader_reset() { Shader_Reset(); }
void QJZSL_shader_set_uniform_i(int uniform, int count, double v0, double v1, double v2, double v3) {
  BeforeUniform();
  Shader_Set_Uniform_I(uniform, count, v0, v1, v2, v3);
}
void QJZSL_shader_set_uniform_f(int uniform, int count, float v0, float v1, float v2, float v3) {
  BeforeUniform();
  Shader_Set_Uniform_F(uniform, count, v0, v1, v2, v3);
}

MX_BUILTIN(F_Dummy_Shader_Func) { Result_SetReal(result, -1.0); }
MX_BUILTIN(F_Function_Not_Supported) {
  Error_Show_Action("Function not supported on this platform", false);
  Result_SetReal(result, -1.0);
}
