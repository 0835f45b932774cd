#include "gfx/shader.h"

#include <cstring>

#include "core/console.h"
#include "core/rvalue.h"
#include "gfx/graphics_flush.h"
#include "gfx/graphics_matrix.h"
#include "gfx/light_state.h"
#include "gfx/little_endian.h"
#include "gfx/render_setters.h"
#include "gfx/render_state_gl.h"
#include "gfx/shader_program.h"
#include "gfx/shader_uniform_set.h"
#include "gfx/shader_user.h"
#include "gfx/vertex_batch.h"

Shader** g_ShaderArray = nullptr;
int32_t g_ShaderTotal = 0;
Shader* g_NextActiveUserShader = nullptr;
bool g_ShaderDirty = false;

Shader::~Shader() {
  QJStrFree(errorText);
  delete[] attributeNames;
}

namespace {
void AppendSlot(Shader* shader) {
  auto** grown = new Shader*[static_cast<size_t>(g_ShaderTotal) + 1];
  for (int32_t i = 0; i < g_ShaderTotal; ++i) grown[i] = g_ShaderArray[i];
  grown[g_ShaderTotal] = shader;
  delete[] g_ShaderArray;
  g_ShaderArray = grown;
  if (shader != nullptr) shader->id = g_ShaderTotal;
  ++g_ShaderTotal;
}
}  // namespace

Shader* AddShader(const char* name, int32_t type, const char* const sources[8], const uint8_t* const blobs[4],
                  const int32_t blobSizes[4], const uint8_t* const extraBlobs[2], int32_t attributeCount,
                  const uint8_t* attributeOffsets, const uint8_t* image) {
  auto* shader = new Shader;
  shader->name = name;
  shader->type = type;
  for (int i = 0; i < 8; ++i) shader->sources[i] = sources[i];
  for (int i = 0; i < 4; ++i) {
    shader->blobs[i] = blobs[i];
    shader->blobSizes[i] = blobSizes[i];
  }
  shader->extraBlobs[0] = extraBlobs[0];
  shader->extraBlobs[1] = extraBlobs[1];
  shader->attributeCount = attributeCount;
  if (attributeCount > 0) {
    shader->attributeNames = new const char*[static_cast<size_t>(attributeCount)];
    for (int32_t i = 0; i < attributeCount; ++i)
      shader->attributeNames[i] = reinterpret_cast<const char*>(image + GetLE32(attributeOffsets + 4 * i));
  }
  AppendSlot(shader);
  return shader;
}

void AddEmptyShaderSlot() { AppendSlot(nullptr); }

Shader* GetShader(int index) { return index >= 0 && index < g_ShaderTotal ? g_ShaderArray[index] : nullptr; }
bool ShaderExists(int index) { return GetShader(index) != nullptr; }

int Shader_Find(char const* name) {
  if (name == nullptr) return -1;
  for (int32_t i = 0; i < g_ShaderTotal; ++i)
    if (g_ShaderArray[i] != nullptr && g_ShaderArray[i]->name != nullptr &&
        std::strcmp(g_ShaderArray[i]->name, name) == 0)
      return i;
  return -1;
}

void Shader_Compile(Shader* shader) {
  if (Shader_Load(shader) || shader->errorText != nullptr) return;
  dbg_csol->Output("Invalid shader (is it marked as incompatible type for this target?) \"%s\":\n",
                   shader->name != nullptr ? shader->name : "");
  shader->errorText = QJStrDup("Invalid shader");
}

void Shader_CompileAll() {
  for (int32_t i = 0; i < g_ShaderTotal; ++i) {
    Shader* shader = g_ShaderArray[i];
    if (shader != nullptr && shader->compiledIndex < 0 && shader->errorText == nullptr) Shader_Compile(shader);
  }
}

void Shader_Table_Free() {
  for (int32_t i = 0; i < g_ShaderTotal; ++i) {
    if (g_ShaderArray[i] == g_ActiveUserShader) g_ActiveUserShader = nullptr;
    delete g_ShaderArray[i];
  }
  delete[] g_ShaderArray;
  g_ShaderArray = nullptr;
  g_ShaderTotal = 0;
  g_NextActiveUserShader = nullptr;
  g_ShaderDirty = g_ActiveUserShader != nullptr;
}

// The shader asked for changes only when it differs from the one asked for; the dirty flag says whether the
// one asked for differs from the one in force.
void Shader_Set(Shader* shader) {
  if (shader == g_NextActiveUserShader) return;
  g_NextActiveUserShader = shader;
  g_ShaderDirty = shader != g_ActiveUserShader;
}

namespace {
// Sends up to `count` floats into one of the renderer's uniforms the shader declares; a driver may have
// trimmed an array to the elements the shader reads, so no more than the uniform holds is sent.
void UploadFloats(Shader* shader, int which, const float* values, int count) {
  const int index = shader->uniformIndices[which];
  const GLSLShader* entry = Shader_Get(shader->compiledIndex);
  if (index < 0 || entry == nullptr || index >= entry->uniformCount) return;
  const ShaderUniform& uniform = entry->uniforms[index];
  const int capacity = uniform.columns * uniform.arraySize;
  Shader_Set_Uniform_FA(index, count < capacity ? count : capacity, values);
}

// The scripts' copy of the lights as the user shaders' uniforms read it: the ambient colour word's four
// bytes, the lights' directions and point positions with ranges, their colours scaled by whether they are
// enabled, and the scripts' lighting wish.
void UploadLights(Shader* shader) {
  float ambient[4];
  for (int c = 0; c < 4; ++c) ambient[c] = static_cast<float>(g_AmbientColour >> (8 * c) & 0xFFu) / 255.0f;
  UploadFloats(shader, USER_UNIFORM_AMBIENT_COLOUR, ambient, 4);
  float colour[kMaxLights * 4];
  for (int i = 0; i < kMaxLights; ++i)
    for (int c = 0; c < 4; ++c) colour[4 * i + c] = g_Light_Colours[i][c] * g_Light_Enable[i];
  UploadFloats(shader, USER_UNIFORM_LIGHTS_DIRECTION, g_Light_Direction[0], kMaxLights * 4);
  UploadFloats(shader, USER_UNIFORM_LIGHTS_COLOUR, colour, kMaxLights * 4);
  UploadFloats(shader, USER_UNIFORM_LIGHTS_POSRANGE, g_Light_Point[0], kMaxLights * 4);
  const float enabled = g_LightingEnabled ? 1.0f : 0.0f;
  UploadFloats(shader, USER_UNIFORM_LIGHTING_ENABLED, &enabled, 1);
}
}  // namespace

void FlushShader() {
  Graphics::Flush();
  g_ShaderDirty = false;
  Shader* shader = g_NextActiveUserShader;
  g_ActiveUserShader = shader;
  SetShader(shader);
  // A shader that did not compile draws with the built-in variants, the batch texture on stage 0.
  if (shader == nullptr || shader->compiledIndex < 0) {
    g_DefaultTextureStage = 0;
    return;
  }
  // Binds its program, so that the uploads below reach it.
  Graphics::Flush();
  if (shader->uniformIndices[USER_UNIFORM_MATRICES] >= 0) {
    float matrices[eMatrix_MAX * 16];
    for (int m = 0; m < eMatrix_MAX; ++m) std::memcpy(&matrices[16 * m], &m_CurrentMatrix[m], sizeof(float) * 16);
    Shader_Set_Uniform_Matrix_N(shader->uniformIndices[USER_UNIFORM_MATRICES], eMatrix_MAX, matrices);
  }
  g_DefaultTextureStage = shader->baseStage;
  UploadLights(shader);
}

void Shader_Select(Shader* shader) {
  if (shader != g_NextActiveUserShader) {
    Shader_Set(shader);
    if (shader == g_ActiveUserShader) return;
  } else if (!g_ShaderDirty) {
    return;
  }
  FlushShader();
}

void Shader_Reset() {
  Graphics::Flush();
  Shader_Select(nullptr);
}
