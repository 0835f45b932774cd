// Compiling and linking the entries of the compiled program list.
#include "gfx/shader_program.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "core/console.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "gfx/gl.h"

const char* const g_ShaderBuiltinUniformNames[BUILTIN_UNIFORM_COUNT] = {
    "tw_Matrices",
    "tw_BaseTexture",
    "tw_LightingEnabled",
    "tw_VS_FogEnabled",
    "tw_FogStart",
    "tw_RcpFogRange",
    "tw_PS_FogEnabled",
    "tw_FogColour",
    "tw_AlphaTestEnabled",
    "tw_AlphaRefValue",
    "u_LightEnv.ambientcol",
    "u_LightEnv.m_dirLights_dir",
    "u_LightEnv.m_dirLights_diffusecol",
    "u_LightEnv.m_pointLights_posrange",
    "u_LightEnv.m_pointLights_diffusecol",
};

namespace {
const char* const kAttributeNames[4] = {"in_Position", "in_Normal", "in_TextureCoord", "in_Colour"};

// A driver's log is read into a block of at most this many bytes, so a broken length cannot make the copy
// unbounded.
constexpr GLint kMaxInfoLog = 64 * 1024;

// Reads the info log of a shader or program object. A reported length of 1 or less is taken as 1024; the
// text always ends inside the block. The caller frees it.
char* ReadInfoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  if (length <= 1) length = 1024;
  length = std::min(length, kMaxInfoLog);
  auto* log = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(length), MX_TAG, true));
  GLsizei written = 0;
  if (program)
    glGetProgramInfoLog(object, length, &written, log);
  else
    glGetShaderInfoLog(object, length, &written, log);
  // Indexing by the written count, clamped to length - 1, puts the terminator right after the
  // text, or on the last byte when a driver reports a count as large as the block: length 1024 and
  // written 1030 gives log[1023].
  log[std::clamp<GLsizei>(written, 0, length - 1)] = '\0';
  return log;
}

// Replaces the caller's error text (when it asked for one) with a copy of `text`.
void CopyError(char** error, const char* text) {
  // A null error pointer means the caller wants no text, so the message is neither logged nor
  // copied.
  if (error == nullptr) return;
  dbg_csol->Output("Copying error %s\n", text);
  if (*error != nullptr) QJStrFree(*error);
  *error = QJStrDup(text);
}

void SetFlag(bool* flag, bool value) {
  if (flag != nullptr) *flag = value;
}

// Both -1 and 0 count as no object, so the deleter only sees real GL names; afterwards the name is
// -1, which makes a repeated call do nothing.
void DeleteName(int32_t& name, void (*remove)(GLuint)) {
  if (name != -1 && name != 0) remove(static_cast<GLuint>(name));
  name = -1;
}

void DeleteShaderObject(GLuint name) { glDeleteShader(name); }
void DeleteProgramObject(GLuint name) { glDeleteProgram(name); }

// Releases the GL objects first, then the uniform, sampler and explicit attribute tables and the
// kept sources, and last the entry itself through the class's operator delete.
void DestroyEntry(GLSLShader* shader) {
  DeleteName(shader->program, DeleteProgramObject);
  DeleteName(shader->vertexShader, DeleteShaderObject);
  DeleteName(shader->fragmentShader, DeleteShaderObject);
  ReleaseShaderTables(shader, true);
  QJStrFree(shader->vertexSource);
  QJStrFree(shader->fragmentSource);
  delete shader;
}
}  // namespace

// Entries come from and return to MemoryManager, like the list's pointer array and the tables.
void* GLSLShader::operator new(size_t size) { return MemoryManager::Alloc(size, MX_TAG, true); }
void GLSLShader::operator delete(void* p) { MemoryManager::Free(p); }

uint32_t LoadShader(uint32_t kind, const char* source, char** error) {
  GLuint object = glCreateShader(kind);
  if (object == 0) {
    CopyError(error, "Could not create GL shader object\n");
    return 0;
  }
  // A null length array tells GL the source is NUL-terminated.
  glShaderSource(object, 1, &source, nullptr);
  glCompileShader(object);
  GLint compiled = GL_FALSE;
  glGetShaderiv(object, GL_COMPILE_STATUS, &compiled);
  if (compiled) return object;

  char* log = ReadInfoLog(object, false);
  dbg_csol->Output("Error compiling shader:\n%s\n", log);
  dbg_csol->Output("\n%s\n", source);
  CopyError(error, log);
  MemoryManager::Free(log);
  // The failed object is deleted here, so a 0 return never leaves a GL shader object behind.
  glDeleteShader(object);
  return 0;
}

bool Shader_Build(GLSLShader* shader, char** error, bool* fragmentError, int attributeCount,
                  const char* const* attributeNames) {
  // Objects from an earlier build are deleted first, so an entry can be rebuilt in place; each
  // name stays -1 until its new object exists.
  DeleteName(shader->program, DeleteProgramObject);
  DeleteName(shader->vertexShader, DeleteShaderObject);
  DeleteName(shader->fragmentShader, DeleteShaderObject);

  GLuint vertex = LoadShader(GL_VERTEX_SHADER, shader->vertexSource, error);
  if (vertex == 0) {
    SetFlag(fragmentError, false);
    return false;
  }
  // The vertex name is recorded before the fragment stage compiles, so if that stage fails the
  // object is still reachable for DestroyEntry or the next build to delete.
  shader->vertexShader = static_cast<int32_t>(vertex);
  GLuint fragment = LoadShader(GL_FRAGMENT_SHADER, shader->fragmentSource, error);
  if (fragment == 0) {
    SetFlag(fragmentError, true);
    return false;
  }
  shader->fragmentShader = static_cast<int32_t>(fragment);

  GLuint program = glCreateProgram();
  if (program == 0) {
    CopyError(error, "Could not create GL program object\n");
    SetFlag(fragmentError, false);
    return false;
  }
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) {
    char* log = ReadInfoLog(program, true);
    dbg_csol->Output("Error linking program:\n%s\n", log);
    CopyError(error, log);
    MemoryManager::Free(log);
    SetFlag(fragmentError, false);
    glDeleteProgram(program);  // the stage objects stay recorded; the entry has no program
    return false;
  }
  // The program must be stored before the table builders run, because InitialiseUniforms and
  // InitialisePreParsedAttribs read shader->program rather than a parameter.
  shader->program = static_cast<int32_t>(program);

  // The linker chose the attribute locations; look up what the renderer needs by name, once.
  for (int i = 0; i < 4; ++i) shader->attributes[i] = glGetAttribLocation(program, kAttributeNames[i]);
  for (int i = 0; i < BUILTIN_UNIFORM_COUNT; ++i)
    shader->builtinUniforms[i] = glGetUniformLocation(program, g_ShaderBuiltinUniformNames[i]);
  InitialiseUniforms(shader);
  // Without names the explicit attribute list is left as it was; for a new entry that is null with
  // count 0.
  if (attributeCount > 0 && attributeNames != nullptr)
    InitialisePreParsedAttribs(shader, attributeCount, attributeNames);
  return true;
}

GLSLShader* Shader_Setup(const char* vertexSource, const char* fragmentSource, char** error, bool* fragmentError,
                         int attributeCount, const char* const* attributeNames) {
  // Returns before touching *error, so a null or empty text gives null with no error message.
  if (vertexSource == nullptr || *vertexSource == '\0' || fragmentSource == nullptr || *fragmentSource == '\0')
    return nullptr;
  // Value-initialising zeroes every pointer and count, so the table release in DestroyEntry sees
  // empty tables if the build fails early.
  auto* shader = new GLSLShader{};
  // The -1 sentinels make DeleteName skip stage and program names that were never created.
  shader->vertexShader = shader->fragmentShader = shader->program = -1;
  shader->vertexSource = QJStrDup(vertexSource);
  shader->fragmentSource = QJStrDup(fragmentSource);
  std::fill(std::begin(shader->attributes), std::end(shader->attributes), -1);
  std::fill(std::begin(shader->builtinUniforms), std::end(shader->builtinUniforms), -1);
  shader->lastMatrixSetId = -1;
  if (!Shader_Build(shader, error, fragmentError, attributeCount, attributeNames)) {
    DestroyEntry(shader);
    return nullptr;
  }
  return shader;
}

int Shader_Add(const char* vertexSource, const char* fragmentSource, char** error, bool* fragmentError,
               int attributeCount, const char* const* attributeNames) {
  GLSLShader* shader =
      Shader_Setup(vertexSource, fragmentSource, error, fragmentError, attributeCount, attributeNames);
  if (shader == nullptr) return -1;
  // The pointer array grows by one slot per call, but the entries themselves never move, so
  // pointers from Shader_Get stay valid; with 3 entries the array becomes 4 slots and 3 is
  // returned.
  MemoryManager_SetLength(&g_Shaders.items, (g_Shaders.count + 1) * sizeof(GLSLShader*), MX_TAG);
  g_Shaders.items[g_Shaders.count] = shader;
  return g_Shaders.count++;
}

GLSLShader* Shader_Get(int index) {
  // Negative or stale indices yield null instead of reading outside the array.
  if (index < 0 || index >= g_Shaders.count) return nullptr;
  return g_Shaders.items[index];
}

void DeleteShaderManagerResources() {
  // Program 0 is bound before the programs are deleted, so none of them remains current.
  BindShader(0);
  for (int i = 0; i < g_Shaders.count; ++i) DestroyEntry(g_Shaders.items[i]);
  MemoryManager::Free(g_Shaders.items);
  g_Shaders.items = nullptr;
  // With count 0, Shader_Get returns null for every earlier index.
  g_Shaders.count = 0;
}
