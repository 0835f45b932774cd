#pragma once
// User shaders on the compiled program list: linking a Shader record, asking for it at the next commit,
// and finding its uniforms and samplers. Main thread only.
struct Shader;

// The user shader whose uniform table the uniform setters address; null when none.
extern Shader* g_ActiveUserShader;

// Compiles the record's GLSL 1.20 pair with its declared attribute names into the compiled list and records
// the compiled index, the indices of the uniforms the renderer feeds and the base sampler's stage. False
// (compiled index -1, the log in the record's error text) when it did not build, and when the shader path
// is off.
bool Shader_Load(Shader* shader);
// Asks for the shader's program (none for null) at the next commit.
void SetShader(Shader* shader);
// The index in the shader's uniform table of the uniform with this name, matched by GL location (so "a"
// and "a[0]" name the same array); -1 when there is none, no compiled program or no uniforms.
int Shader_Get_Uniform_Handle(Shader* shader, const char* name);
// The texture stage of the 2D sampler with exactly this name; -1 when none (also for a null shader).
int Shader_Get_Sampler_Index(Shader* shader, const char* name);

struct Texture;
// Binds the texture on a stage 0..7 for the shader's samplers, flushing first; nothing for null, another
// stage or a texture the stage already holds.
void Shader_Set_Texture(int stage, Texture* texture);
