#pragma once
// The user shaders of the game data file: one record per SHDR entry in the shader table (index = shader
// handle; the compiled-list side lives in gfx/shader_user.h), and which user shader is asked for and in
// force. Main thread only.
#include <cstdint>

// Indices into a user shader's uniform table that the renderer feeds, in Shader::uniformIndices.
enum ShaderUserUniform {
  USER_UNIFORM_MATRICES,         // tw_Matrices
  USER_UNIFORM_LIGHTS_DIRECTION,  // tw_Lights_Direction
  USER_UNIFORM_LIGHTS_POSRANGE,   // tw_Lights_PosRange
  USER_UNIFORM_LIGHTS_COLOUR,     // tw_Lights_Colour
  USER_UNIFORM_AMBIENT_COLOUR,    // tw_AmbientColour
  USER_UNIFORM_LIGHTING_ENABLED,  // tw_LightingEnabled
  USER_UNIFORM_COUNT
};

// One user shader.
struct Shader {
  int32_t id = -1;
  const char* name = nullptr;
  int32_t type = 0;  // the entry's type word without bit 31
  // Four vertex/fragment source pairs in file order (null when absent); pair 1 (sources[2], sources[3]) is
  // the GLSL 1.20 pair this back end compiles.
  const char* sources[8] = {};
  // Precompiled programs for other back ends (in the file image, not used here): four blobs with sizes and
  // two further blobs.
  const uint8_t* blobs[4] = {};
  int32_t blobSizes[4] = {};
  const uint8_t* extraBlobs[2] = {};
  // The vertex attribute names the shader declares (the array is owned, the names are in the file image).
  int32_t attributeCount = 0;
  const char** attributeNames = nullptr;
  // The compiler's or linker's log (owned), null when the shader compiled; set when the error came from
  // the fragment stage.
  char* errorText = nullptr;
  bool fragmentError = false;
  int32_t compiledIndex = -1;  // index in the compiled program list
  int32_t baseStage = -1;      // texture stage of its tw_BaseTexture sampler
  int32_t uniformIndices[USER_UNIFORM_COUNT] = {-1, -1, -1, -1, -1, -1};

  Shader() = default;
  ~Shader();
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;
};

// The shader table: g_ShaderTotal slots, null for a slot the file left empty.
extern Shader** g_ShaderArray;
extern int32_t g_ShaderTotal;

// Appends a record (its id is its index) with the attribute names read from the little-endian 32-bit
// name offsets at `attributeOffsets` into `image`; the caller has checked them. Returns it.
Shader* AddShader(const char* name, int32_t type, const char* const sources[8], const uint8_t* const blobs[4],
                  const int32_t blobSizes[4], const uint8_t* const extraBlobs[2], int32_t attributeCount,
                  const uint8_t* attributeOffsets, const uint8_t* image);
// Appends an empty slot (a zero offset in the file), so later shaders keep their file numbers.
void AddEmptyShaderSlot();
// The record in the slot, null outside the table or for an empty slot.
Shader* GetShader(int index);
bool ShaderExists(int index);
// Index of the first shader with this exact name, or -1.
int Shader_Find(char const* name);
// Compiles a record's GLSL pair (gfx/shader_user.h); when that fails without a log (no GLSL pair, or the
// shader path off) says so on the debug console and sets the error text "Invalid shader".
void Shader_Compile(Shader* shader);
// Compiles every record not compiled yet (those read before the renderer had a GL context).
void Shader_CompileAll();
// Deletes every record and empties the table (the selection is forgotten).
void Shader_Table_Free();

// Selection: the shader asked for (null none), the one in force, and whether they differ.
extern Shader* g_NextActiveUserShader;
extern bool g_ShaderDirty;
// Asks for a shader without flushing (see the selection rules in gfx/shader.cpp).
void Shader_Set(Shader* shader);
// Makes the asked-for shader the one in force: flushes the batch, asks for its program, and feeds it the
// current matrices and lights; moves the batch texture to its base stage (0 without a user shader).
void FlushShader();
// shader_set / shader_reset: asks for the shader (null none) and performs the selection unless it is
// already in force. The reset flushes the batch first.
void Shader_Select(Shader* shader);
void Shader_Reset();
