// The per-program tables: uniforms, 2D samplers with their texture stages, and the explicit attribute list.
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "gfx/gl.h"
#include "gfx/shader_program.h"

namespace {
// Uniform names are read into a buffer of this many bytes (longer names are cut by the driver).
constexpr GLsizei kUniformNameSize = 128;

// Allocates at least one element, so a count of 0 or below still yields a block that the release
// code can free.
template <typename T>
T* NewArray(int count) {
  return static_cast<T*>(MemoryManager::Alloc(sizeof(T) * (count > 0 ? count : 1), MX_TAG, true));
}

// The usage of an explicitly declared attribute name.
int32_t UsageOfName(const char* name) {
  // Any name not matched below, the empty name included, counts as a texture coordinate.
  if (strcmp(name, "in_Position") == 0) return ATTRIBUTE_USAGE_POSITION;
  if (strcmp(name, "in_Normal") == 0) return ATTRIBUTE_USAGE_NORMAL;
  // in_Colour, in_Colour0 .. in_Colour16, in_Color, in_Color0 .. in_Color16
  for (const char* stem : {"in_Colour", "in_Color"}) {
    const size_t length = strlen(stem);
    if (strncmp(name, stem, length) != 0) continue;
    const char* digits = name + length;
    if (*digits == '\0') return ATTRIBUTE_USAGE_COLOUR;
    const size_t count = strlen(digits);
    // Only one or two decimal digits pass; a stem followed by anything else falls through to the
    // next stem and then to the texture-coordinate usage.
    if (count > 2 || strspn(digits, "0123456789") != count) continue;
    const int number = atoi(digits);
    // Numbers above 16 and two-digit numbers with a leading zero are rejected: in_Colour16 is a
    // colour, while in_Colour17 and in_Colour05 are texture coordinates.
    if (number <= 16 && !(count == 2 && digits[0] == '0')) return ATTRIBUTE_USAGE_COLOUR;
  }
  return ATTRIBUTE_USAGE_TEXCOORD;
}
}  // namespace

// Every type not listed, vec4 and mat4 types among them, is taken as four columns.
int ShaderUniformColumns(uint32_t type) {
  switch (type) {
    case GL_INT:
    case GL_FLOAT:
    case GL_BOOL:
      return 1;
    case GL_FLOAT_VEC2:
    case GL_INT_VEC2:
    case GL_BOOL_VEC2:
    case GL_FLOAT_MAT2:
      return 2;
    case GL_FLOAT_VEC3:
    case GL_INT_VEC3:
    case GL_BOOL_VEC3:
    case GL_FLOAT_MAT3:
      return 3;
    default:
      return 4;
  }
}

int ShaderUniformRows(uint32_t type) {
  switch (type) {
    case GL_FLOAT_MAT2:
      return 2;
    case GL_FLOAT_MAT3:
      return 3;
    case GL_FLOAT_MAT4:
      return 4;
    default:
      return 1;
  }
}

// Pointers are nulled and counts zeroed, so a later call or rebuild starts from empty tables.
void ReleaseShaderTables(GLSLShader* shader, bool attributesToo) {
  for (int i = 0; i < shader->samplerCount; ++i) QJStrFree(shader->samplers[i].name);
  MemoryManager::Free(shader->samplers);
  shader->samplers = nullptr;
  shader->samplerCount = 0;
  for (int i = 0; i < shader->uniformCount; ++i) QJStrFree(shader->uniforms[i].name);
  MemoryManager::Free(shader->uniforms);
  shader->uniforms = nullptr;
  shader->uniformCount = 0;
  if (!attributesToo) return;
  MemoryManager::Free(shader->explicitLocations);
  MemoryManager::Free(shader->explicitUsages);
  MemoryManager::Free(shader->explicitUsageIndices);
  shader->explicitLocations = shader->explicitUsages = shader->explicitUsageIndices = nullptr;
  shader->explicitCount = 0;
}

void InitialiseUniforms(GLSLShader* shader) {
  const GLuint program = static_cast<GLuint>(shader->program);
  // The program must be current for the glUniform1i calls below that fix each sampler's stage.
  BindShader(program);
  GLint active = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &active);

  struct Active {
    char name[kUniformNameSize];
    GLint size;
    GLenum type;
  };
  // The first pass only enumerates and counts, so both tables are allocated at their exact sizes
  // before any record is filled.
  Active* uniforms = NewArray<Active>(active);
  bool hasBaseTexture = false;
  int samplers = 0, others = 0;
  for (GLint i = 0; i < active; ++i) {
    Active& u = uniforms[i];
    GLsizei length = 0;
    glGetActiveUniform(program, static_cast<GLuint>(i), kUniformNameSize, &length, &u.size, &u.type, u.name);
    // Terminates a name the driver cut at the buffer size.
    u.name[kUniformNameSize - 1] = '\0';
    if (u.type == GL_SAMPLER_2D) {
      ++samplers;
      hasBaseTexture |= strcmp(u.name, "tw_BaseTexture") == 0;
    } else if (u.type != GL_SAMPLER_CUBE) {
      ++others;
    }
  }

  // tw_BaseTexture is stage 0; the other 2D samplers follow in enumeration order after it.
  shader->samplers = NewArray<ShaderSampler>(samplers);
  shader->uniforms = NewArray<ShaderUniform>(others);
  // Stage 0 is reserved when tw_BaseTexture exists: samplers enumerated as a, tw_BaseTexture, b
  // get stages 1, 0, 2; without tw_BaseTexture, a and b get 0 and 1.
  int nextStage = hasBaseTexture ? 1 : 0;
  for (GLint i = 0; i < active; ++i) {
    const Active& u = uniforms[i];
    if (u.type == GL_SAMPLER_CUBE) continue;  // cube samplers get no stage and no record
    // The enumeration index is not a location, so each location is asked for by name.
    const GLint location = glGetUniformLocation(program, u.name);
    if (u.type == GL_SAMPLER_2D) {
      ShaderSampler& s = shader->samplers[shader->samplerCount++];
      s.name = QJStrDup(u.name);
      s.location = location;
      s.stage = strcmp(u.name, "tw_BaseTexture") == 0 ? 0 : nextStage++;
      glUniform1i(location, s.stage);
      continue;
    }
    ShaderUniform& record = shader->uniforms[shader->uniformCount++];
    record.name = QJStrDup(u.name);
    record.location = location;
    record.type = u.type;
    record.columns = ShaderUniformColumns(u.type);
    record.rows = ShaderUniformRows(u.type);
    // A mat3 gives 3 x 3 = 9 elements; a vec2 gives 2 x 1 = 2.
    record.elements = record.columns * record.rows;
    record.arraySize = u.size;
  }
  MemoryManager::Free(uniforms);
  if (g_currentNativeShaderID != 0) BindShader(0);
}

void InitialisePreParsedAttribs(GLSLShader* shader, int count, const char* const* names) {
  const GLuint program = static_cast<GLuint>(shader->program);
  // Earlier lists are freed so a rebuild replaces them.
  MemoryManager::Free(shader->explicitLocations);
  MemoryManager::Free(shader->explicitUsages);
  MemoryManager::Free(shader->explicitUsageIndices);
  shader->explicitLocations = NewArray<int32_t>(count);
  shader->explicitUsages = NewArray<int32_t>(count);
  shader->explicitUsageIndices = NewArray<int32_t>(count);
  shader->explicitCount = count;
  for (int i = 0; i < count; ++i) {
    // A null name is looked up as the empty string, which gets the texture-coordinate usage.
    const char* name = names[i] != nullptr ? names[i] : "";
    const int32_t usage = UsageOfName(name);
    int32_t earlier = 0;
    // The usage index counts earlier entries with the same usage: names in_Position,
    // in_TextureCoord, in_Colour, in_TextureCoord1 give usages 1, 4, 2, 4 and indices 0, 0, 0, 1.
    for (int j = 0; j < i; ++j) earlier += shader->explicitUsages[j] == usage;
    shader->explicitLocations[i] = glGetAttribLocation(program, name);
    shader->explicitUsages[i] = usage;
    shader->explicitUsageIndices[i] = earlier;
  }
}
