// The compiled program list's binding, the pending program, and its life across display shut-down.
#include "gfx/gl.h"
#include "gfx/shader_program.h"

ShaderList g_Shaders;
uint32_t g_currentNativeShaderID = 0;
int32_t g_NextActiveUserShaderM = -1;
int32_t g_ActiveUserShaderM = -1;
bool g_ShaderDirtyM = false;

namespace {
// The GL program of an entry that is built, or 0.
uint32_t BuiltProgram(int index) {
  GLSLShader* shader = Shader_Get(index);
  return shader != nullptr && shader->program != -1 ? static_cast<uint32_t>(shader->program) : 0;
}
}  // namespace

void BindShader(uint32_t program) {
  if (program == g_currentNativeShaderID) return;
  glUseProgram(program);
  g_currentNativeShaderID = program;
}

void Shader_SetM(int index) {
  g_NextActiveUserShaderM = index;
  g_ShaderDirtyM = index != g_ActiveUserShaderM;
}

void Shader_Commit() {
  if (!g_ShaderDirtyM) return;
  g_ShaderDirtyM = false;
  g_ActiveUserShaderM = g_NextActiveUserShaderM;
  const uint32_t program = BuiltProgram(g_ActiveUserShaderM);
  if (program == 0) {
    g_ActiveUserShaderM = -1;
    return;
  }
  BindShader(program);
}

void Shader_Flush_All() {
  BindShader(0);
  for (int i = 0; i < g_Shaders.count; ++i) {
    GLSLShader* shader = g_Shaders.items[i];
    if (shader->program != -1) glDeleteProgram(static_cast<GLuint>(shader->program));
    if (shader->vertexShader != -1) glDeleteShader(static_cast<GLuint>(shader->vertexShader));
    if (shader->fragmentShader != -1) glDeleteShader(static_cast<GLuint>(shader->fragmentShader));
    shader->program = shader->vertexShader = shader->fragmentShader = -1;
  }
}

void FreeShaderManagerResources() { Shader_Flush_All(); }

void Shader_Reload_All() {
  for (int i = 0; i < g_Shaders.count; ++i)
    if (g_Shaders.items[i]->program == -1) Shader_Reload(i);
}

bool Shader_Reload(int index) {
  GLSLShader* shader = Shader_Get(index);
  if (shader == nullptr) return false;
  // The explicit attribute list is built only from declared names, which a rebuild does not have: the list
  // of the first build stays, since the same sources link to the same locations.
  ReleaseShaderTables(shader, false);
  shader->lastMatrixSetId = -1;
  if (shader->program != -1 && static_cast<uint32_t>(shader->program) == g_currentNativeShaderID) BindShader(0);
  return Shader_Build(shader, nullptr, nullptr, 0, nullptr);
}

void InitShaderManagerResources() {
  Shader_Reload_All();
  const uint32_t program = BuiltProgram(g_ActiveUserShaderM);
  if (program == 0)
    g_ActiveUserShaderM = -1;
  else
    BindShader(program);
  g_NextActiveUserShaderM = g_ActiveUserShaderM;
  g_ShaderDirtyM = false;
}
