#pragma once
// The compiled program list: every GLSL pair the renderer links (the batcher's built-in variants and the
// user shaders) is one GLSLShader entry, addressed by its index. Each entry keeps its sources, so a program
// whose GL objects were deleted (display shut down) can be rebuilt. For each program the list records the
// standard attribute locations, the built-in uniform locations, a table of its own uniforms and a table of
// its 2D samplers with fixed texture stages. Main thread only, on the current GL context.
#include <cstddef>
#include <cstdint>

// One 2D sampler of a program and the texture stage it was given at link time.
struct ShaderSampler {
  char* name;  // owned
  int32_t location;
  int32_t stage;
};

// One active uniform that is not a sampler.
struct ShaderUniform {
  char* name;  // owned, as the driver enumerates it ("a[0]" for an array)
  int32_t location;
  uint32_t type;  // GL type
  int32_t columns;
  int32_t rows;
  int32_t elements;  // columns x rows
  int32_t arraySize;
};

// Vertex attribute usages of the explicit attribute list.
enum ShaderAttributeUsage : int32_t {
  ATTRIBUTE_USAGE_POSITION = 1,
  ATTRIBUTE_USAGE_COLOUR = 2,
  ATTRIBUTE_USAGE_NORMAL = 3,
  ATTRIBUTE_USAGE_TEXCOORD = 4,
};

// Indices of the fifteen built-in uniform locations of GLSLShader::builtinUniforms.
enum ShaderBuiltinUniform {
  BUILTIN_MATRICES,
  BUILTIN_BASE_TEXTURE,
  BUILTIN_LIGHTING_ENABLED,
  BUILTIN_VS_FOG_ENABLED,
  BUILTIN_FOG_START,
  BUILTIN_RCP_FOG_RANGE,
  BUILTIN_PS_FOG_ENABLED,
  BUILTIN_FOG_COLOUR,
  BUILTIN_ALPHA_TEST_ENABLED,
  BUILTIN_ALPHA_REF_VALUE,
  BUILTIN_LIGHT_AMBIENT,
  BUILTIN_LIGHT_DIR_DIRECTION,
  BUILTIN_LIGHT_DIR_COLOUR,
  BUILTIN_LIGHT_POINT_POSRANGE,
  BUILTIN_LIGHT_POINT_COLOUR,
  BUILTIN_UNIFORM_COUNT
};
// The GLSL names of the built-in uniforms, in ShaderBuiltinUniform order.
extern const char* const g_ShaderBuiltinUniformNames[BUILTIN_UNIFORM_COUNT];

// Indices of the four standard attribute locations of GLSLShader::attributes.
enum ShaderStandardAttribute { ATTRIBUTE_POSITION, ATTRIBUTE_NORMAL, ATTRIBUTE_TEXCOORD, ATTRIBUTE_COLOUR };

struct GLSLShader {
  int32_t vertexShader;    // GL name; -1 after deletion
  int32_t fragmentShader;  // GL name; -1 after deletion
  int32_t program;         // GL name; -1 after deletion: the entry must be rebuilt
  char* vertexSource;      // owned copies kept for rebuilding
  char* fragmentSource;
  ShaderSampler* samplers;  // owned
  int32_t samplerCount;
  int32_t attributes[4];  // in_Position, in_Normal, in_TextureCoord, in_Colour; -1 when absent
  // The explicit attribute list of a shader that declares its attribute names (owned arrays).
  int32_t* explicitLocations;
  int32_t* explicitUsages;
  int32_t* explicitUsageIndices;
  int32_t explicitCount;
  int32_t builtinUniforms[BUILTIN_UNIFORM_COUNT];  // -1 when absent
  ShaderUniform* uniforms;  // owned
  int32_t uniformCount;
  int32_t lastMatrixSetId;  // the matrix-set id last uploaded; -1 at start

  static void* operator new(size_t size);
  static void operator delete(void* p);
};

// The compiled list; entries are only appended, and the list is emptied as a whole at shutdown.
struct ShaderList {
  int32_t count = 0;
  GLSLShader** items = nullptr;
};
extern ShaderList g_Shaders;

// The program last passed to glUseProgram (0 = none).
extern uint32_t g_currentNativeShaderID;

// The pending program, committed by the batcher's flush: the index asked for (-1 none), the index in force,
// and whether they differ.
extern int32_t g_NextActiveUserShaderM;
extern int32_t g_ActiveUserShaderM;
extern bool g_ShaderDirtyM;

// Compiles one stage: the GL shader object, or 0 with the driver's log in *error (when error is not null;
// any earlier text there is freed).
uint32_t LoadShader(uint32_t kind, const char* source, char** error);
// Compiles and links the entry's kept sources and rebuilds its tables; true on success. On failure *error
// holds the log and *fragmentError tells whether the fragment stage failed.
bool Shader_Build(GLSLShader* shader, char** error, bool* fragmentError, int attributeCount,
                  const char* const* attributeNames);
// A new entry built from the two texts, or null when a text is null or empty or the build failed.
GLSLShader* Shader_Setup(const char* vertexSource, const char* fragmentSource, char** error, bool* fragmentError,
                         int attributeCount, const char* const* attributeNames);
// Builds a program and appends it to the list: its index, or -1.
int Shader_Add(const char* vertexSource, const char* fragmentSource, char** error, bool* fragmentError,
               int attributeCount, const char* const* attributeNames);
// The entry at `index`, or null outside 0 to count - 1.
GLSLShader* Shader_Get(int index);

// glUseProgram unless the program is already current.
void BindShader(uint32_t program);
// Asks for program `index` at the next commit.
void Shader_SetM(int index);
// When a different program was asked for, it comes into force and is bound; an index that names no built
// program puts none (-1) in force and binds nothing.
void Shader_Commit();

// Unbinds and deletes every entry's program and stage objects (names become -1), keeping the sources.
void Shader_Flush_All();
void FreeShaderManagerResources();
// Rebuilds every entry whose program is -1, then binds the program in force again (none when its index
// names no built entry) and makes the asked-for index equal to it.
void InitShaderManagerResources();
// Destroys every entry and frees the list.
void DeleteShaderManagerResources();
// Rebuild one entry, or every entry whose program is -1. False for an index that names no entry or a
// failed build.
bool Shader_Reload(int index);
void Shader_Reload_All();

// The tables of a linked program (called by Shader_Build): the uniform and sampler tables, and the explicit
// attribute list for the given names.
void InitialiseUniforms(GLSLShader* shader);
void InitialisePreParsedAttribs(GLSLShader* shader, int count, const char* const* names);
// Columns and rows of a uniform by its GL type.
int ShaderUniformColumns(uint32_t type);
int ShaderUniformRows(uint32_t type);
// Releases the uniform and sampler tables (and the explicit list when `attributesToo`).
void ReleaseShaderTables(GLSLShader* shader, bool attributesToo);
