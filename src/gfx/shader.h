#pragma once
// The user shaders of the game data file. So far the record holds what linking needs (the compiled-list
// side of it lives in gfx/shader_user.h); the shader table is not loaded yet, so every lookup by name misses.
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
  // Four vertex/fragment source pairs in file order (null when absent); pair 1 (sources[2], sources[3]) is
  // the GLSL 1.20 pair this back end compiles.
  const char* sources[8] = {};
  // The vertex attribute names the shader declares (not owned).
  int32_t attributeCount = 0;
  const char* const* attributeNames = nullptr;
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

// Index of the shader with this exact name, or a negative value.
int Shader_Find(char const* name);
