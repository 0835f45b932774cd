/*
 * Uploads values to GLSL uniforms in two ways. The index forms resolve an index through
 * ActiveUniform to a record in the active user shader's uniform table, then pick the glUniform
 * call from that record's columns and rows; the upload goes to whichever program is current. The
 * location forms skip the table and pass a raw location and size to the same dispatch helpers.
 * Those helpers send nothing for a size their switch does not handle.
 */
#include "gfx/shader_uniform_set.h"

#include <algorithm>
#include <vector>

#include "code/error.h"
#include "core/float_to_int.h"
#include "gfx/gl.h"
#include "gfx/gl_capabilities.h"
#include "gfx/graphics_flush.h"
#include "gfx/shader.h"
#include "gfx/shader_program.h"
#include "gfx/shader_user.h"

namespace {
// The active user shader's uniform record at `index`, or null when the common rules refuse it.
const ShaderUniform* ActiveUniform(int index) {
  // Every index setter shares these refusals: the GL2 path must be on, a user shader active, and
  // its compiled entry present with a program.
  if (index < 0 || g_UsingGL2 != 1 || g_ActiveUserShader == nullptr) return nullptr;
  GLSLShader* entry = Shader_Get(g_ActiveUserShader->compiledIndex);
  if (entry == nullptr || entry->program == -1 || index >= entry->uniformCount) return nullptr;
  return &entry->uniforms[index];
}

void UniformFloats(GLint location, int size, GLsizei count, const float* values) {
  switch (size) {
    case 1: glUniform1fv(location, count, values); break;
    case 2: glUniform2fv(location, count, values); break;
    case 3: glUniform3fv(location, count, values); break;
    case 4: glUniform4fv(location, count, values); break;
    default: break;
  }
}

void UniformInts(GLint location, int size, GLsizei count, const int* values) {
  switch (size) {
    case 1: glUniform1iv(location, count, values); break;
    case 2: glUniform2iv(location, count, values); break;
    case 3: glUniform3iv(location, count, values); break;
    case 4: glUniform4iv(location, count, values); break;
    default: break;
  }
}

void UniformMatrices(GLint location, int size, GLsizei count, const float* values) {
  switch (size) {
    case 2: glUniformMatrix2fv(location, count, GL_FALSE, values); break;
    case 3: glUniformMatrix3fv(location, count, GL_FALSE, values); break;
    case 4: glUniformMatrix4fv(location, count, GL_FALSE, values); break;
    default: break;
  }
}

// The GL call is chosen by the uniform's columns, not by count: a count of 1 into an ivec3 sends
// {v0, 0, 0}.
bool SetIntegerVector(int index, int count, double v0, double v1, double v2, double v3) {
  const ShaderUniform* uniform = ActiveUniform(index);
  if (uniform == nullptr) return false;
  if (count < 1) return false;
  const int values[4] = {DoubleToInt32(v0), count > 1 ? DoubleToInt32(v1) : 0, count > 2 ? DoubleToInt32(v2) : 0,
                         count > 3 ? DoubleToInt32(v3) : 0};
  UniformInts(uniform->location, uniform->columns, 1, values);
  return true;
}
}  // namespace

bool Shader_Set_Uniform_F(int index, int count, float v0, float v1, float v2, float v3) {
  const ShaderUniform* uniform = ActiveUniform(index);
  if (uniform == nullptr) return false;
  if (count < 1) return false;
  // Components beyond the count go up as zeros: GL refuses an upload narrower than the uniform.
  const float values[4] = {v0, count > 1 ? v1 : 0.0f, count > 2 ? v2 : 0.0f, count > 3 ? v3 : 0.0f};
  // Values past the uniform's columns are not sent; count 4 into a vec2 uploads only v0 and v1.
  UniformFloats(uniform->location, uniform->columns, 1, values);
  return true;
}

bool Shader_Set_Uniform_I(int index, int count, double v0, double v1, double v2, double v3) {
  return SetIntegerVector(index, count, v0, v1, v2, v3);
}

bool Shader_Set_Uniform_B(int index, int count, double v0, double v1, double v2, double v3) {
  return SetIntegerVector(index, count, v0, v1, v2, v3);
}

bool Shader_Set_Uniform_FA(int index, int count, const float* values) {
  const ShaderUniform* uniform = ActiveUniform(index);
  if (uniform == nullptr) return false;
  // Having nothing to send still counts as success.
  if (values == nullptr || count <= 0) return true;
  if (uniform->rows >= 2) {
    // Only whole matrices go up: a mat4 has 16 elements, so 40 values send 2 matrices and the last
    // 8 are ignored.
    const int matrices = count / uniform->elements;
    if (matrices > 0) UniformMatrices(uniform->location, uniform->rows, matrices, values);
    return true;
  }
  // A vec3[4] holds 3 x 4 = 12 floats.
  const int capacity = uniform->columns * uniform->arraySize;
  if (count > capacity) {
    Error_Show_Action("shader_set_uniform_f_array: Array too large for shader", true);
    return true;
  }
  // A last partial element is completed with zeros here, so GL never reads past the caller's values.
  const int elements = (count + uniform->columns - 1) / uniform->columns;
  std::vector<float> padded(values, values + count);
  padded.resize(static_cast<size_t>(elements) * uniform->columns, 0.0f);
  UniformFloats(uniform->location, uniform->columns, elements, padded.data());
  return true;
}

bool Shader_Set_Uniform_IA(int index, int count, const int* values) {
  const ShaderUniform* uniform = ActiveUniform(index);
  if (uniform == nullptr) return false;
  if (values == nullptr || count <= 0) return true;
  if (uniform->rows >= 2) {
    const int matrices = count / uniform->elements;
    if (matrices > 0) {
      // Only the values of whole matrices are converted, since matrix uploads take floats.
      std::vector<float> floats(values, values + static_cast<size_t>(matrices) * uniform->elements);
      UniformMatrices(uniform->location, uniform->rows, matrices, floats.data());
    }
    return true;
  }
  // Rounds down: 5 values into an ivec2 send 2 elements and drop the fifth.
  const int elements = count / uniform->columns;
  if (elements > 0) UniformInts(uniform->location, uniform->columns, elements, values);
  return true;
}

bool Shader_Set_Uniform_Matrix_N(int index, int matrices, const float* values) {
  const ShaderUniform* uniform = ActiveUniform(index);
  if (uniform == nullptr || uniform->columns != 4 || matrices < 1 || values == nullptr) return false;
  glUniformMatrix4fv(uniform->location, matrices, GL_FALSE, values);
  return true;
}

void Shader_Set_Uniform_F(int location, int size, int count, const float* values) {
  if (location == -1 || values == nullptr) return;
  UniformFloats(location, size, count, values);
}

void Shader_Set_Uniform_I(int location, int size, int count, const int* values) {
  if (location == -1 || values == nullptr) return;
  // Pending batched drawing is flushed before the value changes.
  Graphics::Flush();
  UniformInts(location, size, count, values);
}

void Shader_Set_Uniform_Matrix(int location, int size, int count, const float* values) {
  if (location == -1 || values == nullptr) return;
  Graphics::Flush();
  UniformMatrices(location, size, count, values);
}
