// One draw through the shader path: program choice, built-in uniforms, vertex attributes, glDrawArrays.
#include "gfx/vertex_draw.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "gfx/gl.h"
#include "gfx/gl_capabilities.h"
#include "gfx/graphics_flush.h"
#include "gfx/graphics_matrix.h"
#include "gfx/light_state.h"
#include "gfx/render_state_gl.h"
#include "gfx/shader_program.h"
#include "gfx/texture_binding.h"
#include "gfx/vertex_batch.h"
#include "gfx/vertex_buffer.h"
#include "gfx/vertex_format.h"

int32_t g_numActiveAttribs = 0;
int32_t g_activeAttribs[16] = {};
const int32_t g_LightShaderVariation[9] = {0, 0, 1, 2, 2, 3, 3, 3, 3};
const int32_t g_NumLightsToSet[9] = {1, 1, 2, 4, 4, 8, 8, 8, 8};

namespace {
// Vertices of one piece of a long triangle list (a whole number of triangles).
constexpr int kTrianglePiece = 768;
// Draws of at least this many vertices are handed to the rasteriser as soon as they are issued.
constexpr int kHandOverVertices = 4096;

constexpr GLenum kModes[] = {GL_TRIANGLES, GL_POINTS,         GL_LINES,       GL_LINE_STRIP,
                             GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN};

GLenum ModeOf(int kind) { return kind >= 1 && kind <= 6 ? kModes[kind] : GL_TRIANGLES; }

// The built-in attribute an element of a usage feeds (-1 for other usages).
int StandardAttributeOf(int usage) {
  switch (usage) {
    case ATTRIBUTE_USAGE_POSITION:
      return ATTRIBUTE_POSITION;
    case ATTRIBUTE_USAGE_COLOUR:
      return ATTRIBUTE_COLOUR;
    case ATTRIBUTE_USAGE_NORMAL:
      return ATTRIBUTE_NORMAL;
    case ATTRIBUTE_USAGE_TEXCOORD:
      return ATTRIBUTE_TEXCOORD;
    default:
      return -1;
  }
}

bool HasUsages(const GLSLShader* s) { return s->explicitUsages != nullptr; }

// The element an explicit attribute takes: the first with its usage and usage index.
const VertexElement* MatchingElement(const VertexFormat* f, int usage, int usageIndex) {
  for (int i = 0; i < f->elementCount; ++i)
    if (f->elements[i].usage == usage && f->elements[i].usageIndex == usageIndex) return &f->elements[i];
  return nullptr;
}

void Enable(int location) {
  if (location == -1 || g_numActiveAttribs >= 16) return;
  glEnableVertexAttribArray(static_cast<GLuint>(location));
  g_activeAttribs[g_numActiveAttribs++] = location;
}

void Point(int location, int components, GLenum type, bool normalised, int stride, const void* data,
           int offset) {
  if (location == -1) return;
  glVertexAttribPointer(static_cast<GLuint>(location), components, type, normalised ? GL_TRUE : GL_FALSE,
                        stride, static_cast<const unsigned char*>(data) + offset);
}

void PointElement(int location, const VertexFormat* f, const VertexElement& e, const void* data) {
  Point(location, e.components, e.glType, e.normalised, f->byteSize, data, e.offset);
}

// The built-in program for the layout bits, fog and alpha test (the texture-only twin when `white`); its
// light count through `lights`.
GLSLShader* BuiltInShader(int bits, bool white, int* lights) {
  const int v = (g_FogState ? 1 : 0) + (g_AlphaTestEnable ? 2 : 0);
  *lights = 0;
  int id = -1;
  if (bits == (LAYOUT_POSITION | LAYOUT_COLOUR | LAYOUT_TEXCOORD | LAYOUT_NORMAL)) {
    if (g_LightingEnable) {
      const int used = std::clamp(g_MaxUsedLights, 0, 8);
      id = SVN_Lit_Shader[v + 4 * g_LightShaderVariation[used]];
      *lights = g_NumLightsToSet[used];
    } else {
      id = SVN_Shader[v];
    }
  } else if (bits == (LAYOUT_POSITION | LAYOUT_COLOUR | LAYOUT_TEXCOORD)) {
    id = white ? SVT_Shader[v] : SV_Shader[v];
  } else if (bits == (LAYOUT_POSITION | LAYOUT_COLOUR)) {
    id = SVS_Shader[v];
  }
  GLSLShader* shader = Shader_Get(id);
  return shader != nullptr && shader->program != -1 ? shader : nullptr;
}

void Uniform1i(const GLSLShader* s, int which, int value) {
  if (s->builtinUniforms[which] != -1) glUniform1i(s->builtinUniforms[which], value);
}
void Uniform1f(const GLSLShader* s, int which, float value) {
  if (s->builtinUniforms[which] != -1) glUniform1f(s->builtinUniforms[which], value);
}
void Uniform4fv(const GLSLShader* s, int which, int count, const float* values) {
  if (s->builtinUniforms[which] != -1) glUniform4fv(s->builtinUniforms[which], count, values);
}
}  // namespace

void UploadMatricesIfStale(GLSLShader* shader) {
  if (shader == nullptr || shader->lastMatrixSetId == g_MatrixSetID) return;
  if (shader->builtinUniforms[BUILTIN_MATRICES] != -1)
    glUniformMatrix4fv(shader->builtinUniforms[BUILTIN_MATRICES], eMatrix_MAX, GL_FALSE,
                       m_CurrentMatrix[0].m);
  shader->lastMatrixSetId = g_MatrixSetID;
}

void SetFogUniforms(GLSLShader* shader) {
  Uniform1i(shader, BUILTIN_VS_FOG_ENABLED, g_FogState ? 1 : 0);
  Uniform1i(shader, BUILTIN_PS_FOG_ENABLED, g_FogState ? 1 : 0);
  Uniform1f(shader, BUILTIN_FOG_START, g_FogStart);
  const float range = g_FogEnd - g_FogStart;
  Uniform1f(shader, BUILTIN_RCP_FOG_RANGE, range > 0.0f ? 1.0f / range : 1.0f);
  const float colour[4] = {g_FogCol[0], g_FogCol[1], g_FogCol[2], 1.0f};
  Uniform4fv(shader, BUILTIN_FOG_COLOUR, 1, colour);
}

void SetLightingUniforms(GLSLShader* shader, int count) {
  count = std::clamp(count, 0, kMaxLights);
  float dir[kMaxLights][4], dirColour[kMaxLights][4], point[kMaxLights][4], pointColour[kMaxLights][4];
  int dirs = 0, points = 0;
  for (int i = 0; i < kMaxLights; ++i) {
    if ((g_LightFlags >> i & 1u) == 0) continue;
    float(*vectors)[4] = nullptr;
    float(*colours)[4] = nullptr;
    int* n = nullptr;
    if (g_LightTypes[i] == kLightDirectional) {
      vectors = dir, colours = dirColour, n = &dirs;
    } else if (g_LightTypes[i] == kLightPoint) {
      vectors = point, colours = pointColour, n = &points;
    } else {
      continue;
    }
    if (*n >= kMaxLights) continue;
    float* v = vectors[*n];
    v[0] = g_LightPos[i][0], v[1] = g_LightPos[i][1], v[2] = g_LightPos[i][2], v[3] = g_LightRange[i];
    std::copy(g_LightColour[i], g_LightColour[i] + 4, colours[*n]);
    ++*n;
  }
  // Unused entries point up with unit range and give no light.
  for (int* n : {&dirs, &points}) {
    float(*vectors)[4] = n == &dirs ? dir : point;
    float(*colours)[4] = n == &dirs ? dirColour : pointColour;
    for (int i = *n; i < count; ++i) {
      vectors[i][0] = 0.0f, vectors[i][1] = 1.0f, vectors[i][2] = 0.0f, vectors[i][3] = 1.0f;
      std::fill(colours[i], colours[i] + 4, 0.0f);
    }
  }
  Uniform4fv(shader, BUILTIN_LIGHT_AMBIENT, 1, g_LightAmbient);
  if (count == 0) return;
  Uniform4fv(shader, BUILTIN_LIGHT_DIR_DIRECTION, count, dir[0]);
  Uniform4fv(shader, BUILTIN_LIGHT_DIR_COLOUR, count, dirColour[0]);
  Uniform4fv(shader, BUILTIN_LIGHT_POINT_POSRANGE, count, point[0]);
  Uniform4fv(shader, BUILTIN_LIGHT_POINT_COLOUR, count, pointColour[0]);
}

namespace {
// Whether every one of the count textured vertices at data has the colour word of opaque white.
bool AllOpaqueWhite(const void* data, int count) {
  const auto* colour = static_cast<const unsigned char*>(data) + offsetof(SVertex, colour);
  for (int i = 0; i < count; ++i, colour += sizeof(SVertex)) {
    uint32_t word;
    std::memcpy(&word, colour, sizeof word);
    if (word != 0xFFFFFFFFu) return false;
  }
  return true;
}

// StartShaderBlock, choosing the texture-only twin of the textured built-in programs when `white`.
GLSLShader* StartShaderBlockOf(int format, bool white) {
  g_numActiveAttribs = 0;
  const int bits = LayoutBitsOfFormat(format);
  const VertexFormat* custom = (format & VERTEX_FORMAT_CUSTOM_BIT) != 0 ? GetVertexFormat(format) : nullptr;

  GLSLShader* shader = nullptr;
  int lights = 0;
  bool user = false;
  if (g_ActiveUserShaderM != -1) {
    shader = Shader_Get(g_ActiveUserShaderM);
    if (shader != nullptr && shader->program == -1) shader = nullptr;
    user = shader != nullptr;
  }
  if (!user) shader = BuiltInShader(bits, white, &lights);
  if (shader == nullptr) return nullptr;
  BindShader(static_cast<uint32_t>(shader->program));
  UploadMatricesIfStale(shader);

  // Fog and alpha test go to whichever program draws (each upload only when the program has the
  // uniform); the light arrays only to the built-in lit family.
  if (g_FogState) SetFogUniforms(shader);
  if (g_AlphaTestEnable) {
    Uniform1i(shader, BUILTIN_ALPHA_TEST_ENABLED, 1);
    Uniform1f(shader, BUILTIN_ALPHA_REF_VALUE, static_cast<float>(g_AlphaRef) / 255.0f);
  }
  if (lights > 0) SetLightingUniforms(shader, lights);

  if (custom != nullptr && shader->explicitCount > 0) {
    if (HasUsages(shader)) {
      for (int i = 0; i < shader->explicitCount; ++i)
        if (shader->explicitLocations[i] != -1 &&
            MatchingElement(custom, shader->explicitUsages[i], shader->explicitUsageIndices[i]) != nullptr)
          Enable(shader->explicitLocations[i]);
    } else {
      const int n = std::min(shader->explicitCount, custom->elementCount);
      for (int i = 0; i < n; ++i) Enable(shader->explicitLocations[i]);
    }
  } else {
    if ((bits & LAYOUT_POSITION) != 0) Enable(shader->attributes[ATTRIBUTE_POSITION]);
    if ((bits & LAYOUT_NORMAL) != 0) Enable(shader->attributes[ATTRIBUTE_NORMAL]);
    if ((bits & LAYOUT_COLOUR) != 0) Enable(shader->attributes[ATTRIBUTE_COLOUR]);
    if ((bits & LAYOUT_TEXCOORD) != 0) Enable(shader->attributes[ATTRIBUTE_TEXCOORD]);
  }
  return shader;
}

}  // namespace

GLSLShader* StartShaderBlock(int format) { return StartShaderBlockOf(format, false); }

void EndShaderBlock() {
  for (int i = 0; i < g_numActiveAttribs; ++i)
    glDisableVertexAttribArray(static_cast<GLuint>(g_activeAttribs[i]));
  g_numActiveAttribs = 0;
}

void _DrawArray(int kind, int count, const void* data, int format) {
  const GLenum mode = ModeOf(kind);
  if (g_UsingGL2 != 1 || count <= 0) return;
  const bool isCustom = (format & VERTEX_FORMAT_CUSTOM_BIT) != 0;
  const VertexFormat* custom = isCustom ? GetVertexFormat(format) : nullptr;
  // The reservation already reported an unknown id and sized its vertices as single bytes: there is no
  // description to draw them with.
  if (isCustom && custom == nullptr) return;
  // Client vertices of the textured layout, all opaque white, go through the texture-only twin (a user
  // shader, when one is active, is used whatever the colours).
  const bool white = data != nullptr && format == VERTEX_FORMAT_TEXTURED && g_ActiveUserShaderM == -1 &&
                     Graphics::TransformKeepsWAtOne() && AllOpaqueWhite(data, count);
  GLSLShader* shader = StartShaderBlockOf(format, white);
  if (shader == nullptr) return;

  const int* a = shader->attributes;
  if (custom == nullptr) {
    const int layout = VertexSizeOfFormat(format);
    const int colourAt = layout == VERTEX_FORMAT_NORMAL ? 24 : 12;
    Point(a[ATTRIBUTE_POSITION], 3, GL_FLOAT, false, layout, data, 0);
    if (layout == VERTEX_FORMAT_NORMAL) Point(a[ATTRIBUTE_NORMAL], 3, GL_FLOAT, false, layout, data, 12);
    Point(a[ATTRIBUTE_COLOUR], 4, GL_UNSIGNED_BYTE, true, layout, data, colourAt);
    if (layout != VERTEX_FORMAT_COLOUR)
      Point(a[ATTRIBUTE_TEXCOORD], 2, GL_FLOAT, false, layout, data, colourAt + 4);
  } else if (shader->explicitCount == 0) {
    for (int i = 0; i < custom->elementCount; ++i) {
      const VertexElement& e = custom->elements[i];
      const int standard = StandardAttributeOf(e.usage);
      if (standard != -1) PointElement(a[standard], custom, e, data);
    }
  } else if (HasUsages(shader)) {
    for (int i = 0; i < shader->explicitCount; ++i) {
      const VertexElement* e =
          MatchingElement(custom, shader->explicitUsages[i], shader->explicitUsageIndices[i]);
      if (shader->explicitLocations[i] != -1 && e != nullptr)
        PointElement(shader->explicitLocations[i], custom, *e, data);
    }
  } else {
    const int n = std::min(shader->explicitCount, custom->elementCount);
    for (int i = 0; i < n; ++i) PointElement(shader->explicitLocations[i], custom, custom->elements[i], data);
  }

  const int stages = std::min(shader->samplerCount, kTextureStages);
  for (int stage = 0; stage < stages; ++stage) {
    if (g_LastTextureDirty[stage] == 0) continue;
    g_ForceTextureSet = true;
    Graphics::SetTexture(stage, _pLastTexture[stage]);
    g_ForceTextureSet = false;
    g_LastTextureDirty[stage] = 0;
  }
  // A long triangle list goes to GL in consecutive pieces. A draw that reaches outside the clip volume is
  // clipped whole by the software rasteriser's vertex stage, whose work there grows with the draw's length
  // times the number of vertex blocks it emits; pieces keep that work in proportion to the vertices.
  if (mode == GL_TRIANGLES && count > kTrianglePiece) {
    for (int first = 0; first < count; first += kTrianglePiece)
      glDrawArrays(mode, first, std::min(kTrianglePiece, count - first));
  } else {
    glDrawArrays(mode, 0, count);
  }
  EndShaderBlock();
  // A long draw goes to the rasteriser at once: the software rasteriser otherwise starts on the frame's
  // draws only when something waits for them, and the main thread builds the next batches meanwhile.
  if (count >= kHandOverVertices) glFlush();
}

namespace Graphics {
void DrawArrayFromVB(int kind, int count, int, int format, Texture* texture, VertexBuffer* buffer) {
  if (count <= 0 || buffer == nullptr || buffer->glName == 0) return;
  Flush();
  SetTexture(g_DefaultTextureStage, texture);
  glBindBuffer(GL_ARRAY_BUFFER, buffer->glName);
  _DrawArray(kind, count, nullptr, format);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}
}  // namespace Graphics
