#pragma once
// One draw of vertices through GLSL: choosing the program (the active user shader, or one of the 28
// built-in variants by layout, fog, alpha test and lights, or the texture-only twin of the textured ones),
// uploading the built-in uniforms, pointing and enabling the vertex attributes, re-binding stale texture
// stages and issuing glDrawArrays.
#include <cstdint>

struct GLSLShader;
struct Texture;
class VertexBuffer;

// Built-in variant ids in the compiled program list (-1: not built). Index bits: 1 fog, 2 alpha test; the
// lit family adds the light group in bits 2-3 (compiled for 1, 2, 4 or 8 lights).
extern int32_t SVS_Shader[4];       // 16-byte layout
extern int32_t SV_Shader[4];        // 24-byte layout
extern int32_t SVT_Shader[4];       // 24-byte layout, every vertex colour opaque white
extern int32_t SVN_Shader[4];       // 36-byte layout, lighting off
extern int32_t SVN_Lit_Shader[16];  // 36-byte layout, lighting on
// By the number of lights in use (0..8): the light group, and the length of the light arrays uploaded.
extern const int32_t g_LightShaderVariation[9];
extern const int32_t g_NumLightsToSet[9];
// The attribute locations the last shader block enabled.
extern int32_t g_numActiveAttribs;
extern int32_t g_activeAttribs[16];

// Draws count vertices of the kind; the attribute pointers are relative to data (client memory, or offset
// 0 of the bound GL array buffer). Nothing is drawn when no program fits the layout, or when a custom
// format id names no format.
void _DrawArray(int kind, int count, const void* data, int format);
// Binds the program for the layout and uploads its built-in uniforms and enables its attributes; null
// (draw nothing) when none fits.
GLSLShader* StartShaderBlock(int format);
// Disables the attribute arrays the block enabled.
void EndShaderBlock();
void SetFogUniforms(GLSLShader* shader);
void SetLightingUniforms(GLSLShader* shader, int count);

// A new memory-manager text: the preamble, the fog and alpha-test defines of the index, for the lit family
// the number of lights, then the common text and the body. The caller frees it.
char* GenerateShaderVariation(int index, const char* preamble, const char* common, const char* body,
                              bool lit);
// Builds every family whose first id is -1.
void InitVertexBuilderResources();
// Forgets all the ids, so that the next InitVertexBuilderResources builds them again.
void DeleteVertexBuilderResources();

namespace Graphics {
// Draws a GPU-resident vertex buffer from its start (`first` is accepted and not used), flushing the batch
// first and binding the texture on the default stage.
void DrawArrayFromVB(int kind, int count, int first, int format, Texture* texture, VertexBuffer* buffer);
}  // namespace Graphics
