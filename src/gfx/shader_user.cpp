/*
 * Binds user Shader records to entries of the compiled program list. Shader_Load compiles the
 * record's third and fourth sources through Shader_Add, then caches from the new entry the uniform
 * indices of the names the renderer feeds and the base sampler's stage. SetShader only asks for
 * the program, which comes into force at the next commit. Every lookup goes through CompiledEntry,
 * which rejects an entry whose program was deleted.
 */
#include "gfx/shader_user.h"

#include <cstring>

#include "core/console.h"
#include "core/rvalue.h"
#include "gfx/gl.h"
#include "gfx/gl_capabilities.h"
#include "gfx/graphics_flush.h"
#include "gfx/shader.h"
#include "gfx/shader_program.h"
#include "gfx/texture_binding.h"

Shader* g_ActiveUserShader = nullptr;

namespace {
// The order matches the record's uniformIndices slots.
const char* const kUserUniformNames[USER_UNIFORM_COUNT] = {"tw_Matrices",     "tw_Lights_Direction",
                                                           "tw_Lights_PosRange", "tw_Lights_Colour",
                                                           "tw_AmbientColour", "tw_LightingEnabled"};

GLSLShader* CompiledEntry(Shader* shader) {
  if (shader == nullptr) return nullptr;
  GLSLShader* entry = Shader_Get(shader->compiledIndex);
  return entry != nullptr && entry->program != -1 ? entry : nullptr;
}
}  // namespace

bool Shader_Load(Shader* shader) {
  if (g_UsingGL2 != 1) {
    dbg_csol->Output("NOGL2!!! Shader_Load\n");
    return false;
  }
  // Clears the previous error, so the record only ever holds this load's log.
  QJStrFree(shader->errorText);
  shader->errorText = nullptr;
  shader->fragmentError = false;
  shader->compiledIndex = Shader_Add(shader->sources[2], shader->sources[3], &shader->errorText,
                                     &shader->fragmentError, shader->attributeCount, shader->attributeNames);
  // On failure the uniform indices and base stage keep their earlier values.
  if (shader->compiledIndex < 0) return false;
  for (int i = 0; i < USER_UNIFORM_COUNT; ++i)
    shader->uniformIndices[i] = Shader_Get_Uniform_Handle(shader, kUserUniformNames[i]);
  shader->baseStage = Shader_Get_Sampler_Index(shader, "tw_BaseTexture");
  return true;
}

void SetShader(Shader* shader) { Shader_SetM(shader != nullptr ? shader->compiledIndex : -1); }

int Shader_Get_Uniform_Handle(Shader* shader, const char* name) {
  GLSLShader* entry = CompiledEntry(shader);
  if (entry == nullptr || entry->uniformCount == 0 || name == nullptr) return -1;
  const GLint location = glGetUniformLocation(static_cast<GLuint>(entry->program), name);
  if (location == -1) return -1;
  for (int i = 0; i < entry->uniformCount; ++i)
    if (entry->uniforms[i].location == location) return i;
  return -1;
}

int Shader_Get_Sampler_Index(Shader* shader, const char* name) {
  GLSLShader* entry = CompiledEntry(shader);
  if (entry == nullptr || name == nullptr) return -1;
  for (int i = 0; i < entry->samplerCount; ++i)
    if (strcmp(entry->samplers[i].name, name) == 0) return entry->samplers[i].stage;
  return -1;
}

void Shader_Set_Texture(int stage, Texture* texture) {
  if (texture == nullptr || stage < 0 || stage >= kTextureStages || _pLastTexture[stage] == texture) return;
  Graphics::Flush();
  Graphics::SetTexture(stage, texture);
}
