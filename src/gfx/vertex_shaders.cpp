// The built-in shader variants: four families by vertex layout and lighting (and the textured layout's
// texture-only twin), each compiled for fog on or off and alpha test on or off, the lit family also for 1, 2,
// 4 and 8 lights.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/memory_manager.h"
#include "gfx/shader_common_text.h"
#include "gfx/shader_program.h"
#include "gfx/vertex_draw.h"

int32_t SVS_Shader[4] = {-1, -1, -1, -1};
int32_t SV_Shader[4] = {-1, -1, -1, -1};
int32_t SVN_Shader[4] = {-1, -1, -1, -1};
int32_t SVT_Shader[4] = {-1, -1, -1, -1};
int32_t SVN_Lit_Shader[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

namespace {
// The vertex bodies share their start: the position through world-view-projection, the fog factor, and
// points of one pixel. They differ in the attributes they read and how the colour is made.
#define VS_BODY_START                                                  \
  "void main() {\n"                                                    \
  "  vec4 pos = vec4(in_Position, 1.0);\n"                             \
  "  v_fFog = CalcFogFactor(pos);\n"                                   \
  "  gl_Position = tw_Matrices[MATRIX_WORLD_VIEW_PROJECTION] * pos;\n" \
  "  gl_PointSize = 1.0;\n"
#define COLOUR_FOG_VARYINGS "varying vec4 v_vColour;\nvarying float v_fFog;\n"
#define VS_TEXTURED_DECLARATIONS                                                              \
  "attribute vec3 in_Position;\nattribute vec2 in_TextureCoord;\nattribute vec4 in_Colour;\n" \
  "varying vec2 v_vTexcoord;\n" COLOUR_FOG_VARYINGS

const char* const kVSColour =
    "attribute vec3 in_Position;\nattribute vec4 in_Colour;\n" COLOUR_FOG_VARYINGS VS_BODY_START
    "  v_vColour = in_Colour;\n}\n";
const char* const kVSTextured =
    VS_TEXTURED_DECLARATIONS VS_BODY_START "  v_vColour = in_Colour;\n  v_vTexcoord = in_TextureCoord;\n}\n";
// The textured layout without its colour, for batches whose every vertex colour is opaque white: the texture
// times white is the texture, so the pixels are the same with one varying fewer to interpolate.
#define TEXTURE_FOG_VARYINGS "varying vec2 v_vTexcoord;\nvarying float v_fFog;\n"
const char* const kVSTextureOnly =
    "attribute vec3 in_Position;\nattribute vec2 in_TextureCoord;\n" TEXTURE_FOG_VARYINGS VS_BODY_START
    "  v_vTexcoord = in_TextureCoord;\n}\n";
const char* const kVSLit =
    "attribute vec3 in_Normal;\n" VS_TEXTURED_DECLARATIONS VS_BODY_START
    "  v_vColour = DoLighting(in_Colour, pos, in_Normal);\n  v_vTexcoord = in_TextureCoord;\n}\n";

// The pixel bodies: the colour (times the base texture), the alpha test, then fog.
#define PS_BODY_END "  DoAlphaTest(colour);\n  gl_FragColor = DoFog(colour, v_fFog);\n}\n"
const char* const kPSColour = COLOUR_FOG_VARYINGS "void main() {\n  vec4 colour = v_vColour;\n" PS_BODY_END;
const char* const kPSTextured =
    "varying vec2 v_vTexcoord;\n" COLOUR_FOG_VARYINGS
    "void main() {\n  vec4 colour = v_vColour * texture2D(tw_BaseTexture, v_vTexcoord);\n" PS_BODY_END;

const char* const kPSTextureOnly = TEXTURE_FOG_VARYINGS
    "void main() {\n  vec4 colour = texture2D(tw_BaseTexture, v_vTexcoord);\n" PS_BODY_END;

struct Family {
  int32_t* ids;
  int count;
  const char* vertexBody;
  const char* pixelBody;
  bool lit;
};

void BuildFamily(const Family& f) {
  if (f.ids[0] != -1) return;
  for (int i = 0; i < f.count; ++i) {
    char* vs = GenerateShaderVariation(i, VS_Preamble_GL, VS_Common, f.vertexBody, f.lit);
    char* ps = GenerateShaderVariation(i, PS_Preamble_GL, PS_Common, f.pixelBody, f.lit);
    f.ids[i] = Shader_Add(vs, ps, nullptr, nullptr, 0, nullptr);
    MemoryManager::Free(vs);
    MemoryManager::Free(ps);
  }
}
}  // namespace

char* GenerateShaderVariation(int index, const char* preamble, const char* common, const char* body,
                              bool lit) {
  char lights[48] = "";
  if (lit) std::snprintf(lights, sizeof lights, "%s%d\n", "#define MAX_VS_LIGHTS ", 1 << ((index >> 2) & 3));
  const char* fog = (index & 1) != 0 ? "#define USE_FOG\n" : "";
  const char* alpha = (index & 2) != 0 ? "#define USE_ALPHATEST\n" : "";
  const size_t length = std::strlen(preamble) + std::strlen(fog) + std::strlen(alpha) + std::strlen(lights) +
                        std::strlen(common) + std::strlen(body);
  auto* text = static_cast<char*>(MemoryManager::Alloc(length + 1, MX_TAG, false));
  char* at = text;
  for (const char* part : {preamble, fog, alpha, static_cast<const char*>(lights), common, body}) {
    const size_t n = std::strlen(part);
    std::memcpy(at, part, n);
    at += n;
  }
  *at = '\0';
  return text;
}

void InitVertexBuilderResources() {
  const Family families[] = {
      {SVS_Shader, 4, kVSColour, kPSColour, false},
      {SV_Shader, 4, kVSTextured, kPSTextured, false},
      {SVN_Shader, 4, kVSTextured, kPSTextured, false},
      {SVN_Lit_Shader, 16, kVSLit, kPSTextured, true},
      {SVT_Shader, 4, kVSTextureOnly, kPSTextureOnly, false},  // the textured layout's texture-only twin
  };
  for (const Family& f : families) BuildFamily(f);
}

void DeleteVertexBuilderResources() {
  for (int32_t* ids : {SVS_Shader, SV_Shader, SVN_Shader, SVT_Shader}) std::fill(ids, ids + 4, -1);
  std::fill(SVN_Lit_Shader, SVN_Lit_Shader + 16, -1);
}
