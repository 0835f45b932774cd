// The built-in shader variants: building them, choosing one by layout, fog, alpha test and lights, and the
// uniforms each draw uploads.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "batch_gl_fixture.h"
#include "gfx/render_setters.h"

namespace {
using ShaderVariantsGL = BatchGLTest;

GLint CurrentProgram() {
  GLint program = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  return program;
}

// A shader id's GL program name, or -1 when Shader_Get finds none, so a missing variant never
// counts as built.
GLint ProgramOf(int id) {
  const GLSLShader* s = Shader_Get(id);
  return s != nullptr ? s->program : -1;
}

// Reads a four-float uniform from a shader id's program object, whether or not that program is
// still bound.
std::array<float, 4> Vec4(int id, const char* name) {
  std::array<float, 4> v{};
  const GLint program = ProgramOf(id);
  glGetUniformfv(static_cast<GLuint>(program), glGetUniformLocation(static_cast<GLuint>(program), name),
                 v.data());
  return v;
}

// One triangle of zeroed vertices, then a flush, so each call is one draw; the format value
// doubles as the vertex size in bytes.
void Triangle(int format) {
  const int size = format;
  auto* v = static_cast<unsigned char*>(Graphics::AllocVerts(PRIMITIVE_TRIANGLE_LIST, nullptr, format, 3));
  ASSERT_NE(v, nullptr);
  std::memset(v, 0, static_cast<size_t>(size) * 3);
  Graphics::Flush();
}

// Three unlit families of four (one per fog and alpha-test pair) and sixteen lit variants: 3 x 4 +
// 16 = 28.
TEST_F(ShaderVariantsGL, All28VariantsBuild) {
  int built = 0;
  for (const int32_t* family : {SVS_Shader, SV_Shader, SVN_Shader})
    for (int i = 0; i < 4; ++i) built += ProgramOf(family[i]) > 0;
  for (int i = 0; i < 16; ++i) built += ProgramOf(SVN_Lit_Shader[i]) > 0;
  EXPECT_EQ(built, 28);
  // Built once: a second build leaves the ids alone; forgetting them builds anew.
  const int32_t first = SV_Shader[0];
  // A second init must keep the ids it already holds rather than build new programs.
  InitVertexBuilderResources();
  EXPECT_EQ(SV_Shader[0], first);
  // Deleting resets the ids to -1, checked at the last entry of the largest table.
  DeleteVertexBuilderResources();
  EXPECT_EQ(SVN_Lit_Shader[15], -1);
}

TEST_F(ShaderVariantsGL, VariationTextsCarryTheirDefines) {
  struct Case {
    int index;
    bool lit;
    const char* expected;
  };
  // The index picks the defines, set after the first text: bit 0 fog, bit 1 alpha test, and for
  // lit text index / 4 the light group, so 9 = 2 x 4 + 1 gives fog and four lights, 14 = 3 x 4 + 2
  // alpha test and eight.
  const Case cases[] = {
      {0, false, "P\nC\nB\n"},
      {3, false, "P\n#define USE_FOG\n#define USE_ALPHATEST\nC\nB\n"},
      {9, true, "P\n#define USE_FOG\n#define MAX_VS_LIGHTS 4\nC\nB\n"},
      {14, true, "P\n#define USE_ALPHATEST\n#define MAX_VS_LIGHTS 8\nC\nB\n"},
  };
  for (const Case& c : cases) {
    // The returned text belongs to the caller, which frees it through MemoryManager.
    char* text = GenerateShaderVariation(c.index, "P\n", "C\n", "B\n", c.lit);
    EXPECT_STREQ(text, c.expected) << c.index;
    MemoryManager::Free(text);
  }
}

TEST_F(ShaderVariantsGL, FogAndAlphaTestChooseTheVariantAndItsUniforms) {
  struct Case {
    bool fog, alpha;
    int variant;
  };
  // The variant index is fog + 2 x alpha test, the same in both unlit families.
  for (const Case& c :
       {Case{false, false, 0}, Case{true, false, 1}, Case{false, true, 2}, Case{true, true, 3}}) {
    SCOPED_TRACE(c.variant);
    // Range 10 to 60 uploads 1 / 50; colour 0x0000FF reads back as (1, 0, 0, 1), its low byte red.
    GR_D3D_Set_Fog(c.fog, 0x0000FF, 10, 60);
    GR_D3D_Set_Alpha_Test_Enable(c.alpha);
    // A reference of 51 arrives scaled to 51 / 255 = 0.2.
    GR_D3D_Set_Alpha_Test_Ref(51);
    Graphics::Flush();
    Triangle(VERTEX_FORMAT_TEXTURED);
    EXPECT_EQ(CurrentProgram(), ProgramOf(SV_Shader[c.variant]));
    Triangle(VERTEX_FORMAT_COLOUR);
    EXPECT_EQ(CurrentProgram(), ProgramOf(SVS_Shader[c.variant]));
    const GLuint program = static_cast<GLuint>(ProgramOf(SVS_Shader[c.variant]));
    if (c.alpha) {
      GLfloat ref = 0.0f;
      glGetUniformfv(program, glGetUniformLocation(program, "tw_AlphaRefValue"), &ref);
      EXPECT_FLOAT_EQ(ref, 0.2f);
    }
    if (c.fog) {
      GLfloat rcp = 0.0f;
      glGetUniformfv(program, glGetUniformLocation(program, "tw_RcpFogRange"), &rcp);
      EXPECT_FLOAT_EQ(rcp, 1.0f / 50.0f);
      EXPECT_EQ(Vec4(SVS_Shader[c.variant], "tw_FogColour"), (std::array<float, 4>{1, 0, 0, 1}));
    }
  }
}

TEST_F(ShaderVariantsGL, ThreePointLightsTakeTheFourLightVariant) {
  // Three point lights at x = 10, 20, 30 with range 100; flags 7 sets one bit for each.
  for (int i = 0; i < 3; ++i) {
    g_LightTypes[i] = kLightPoint;
    g_LightPos[i][0] = 10.0f * (i + 1);
    g_LightRange[i] = 100.0f;
    g_LightColour[i][0] = g_LightColour[i][3] = 1.0f;
  }
  g_LightFlags = 7;
  g_MaxUsedLights = 3;
  GR_D3D_Set_Lighting(true);
  Graphics::Flush();
  // Recording starts after the flush, so only this draw's uploads count.
  GLCallRecorder<&epoxy_glUniform4fv> uploads;
  Triangle(VERTEX_FORMAT_NORMAL);
  // Three used lights round up to the four-light group, variant 4 x 2 with no fog or alpha test.
  const int lit = SVN_Lit_Shader[4 * 2];
  EXPECT_EQ(CurrentProgram(), ProgramOf(lit));
  // Ambient (one), then the four arrays of four entries each.
  ASSERT_EQ(uploads.Count(), 5u);
  for (size_t i = 1; i < 5; ++i) EXPECT_EQ(std::get<1>(uploads.calls[i]), 4) << i;
  EXPECT_EQ(Vec4(lit, "u_LightEnv.m_pointLights_posrange[1]"), (std::array<float, 4>{20, 0, 0, 100}));
  // Unused slot 3 and every directional slot hold (0, 1, 0, 1) with a zero colour.
  EXPECT_EQ(Vec4(lit, "u_LightEnv.m_pointLights_posrange[3]"), (std::array<float, 4>{0, 1, 0, 1}));
  EXPECT_EQ(Vec4(lit, "u_LightEnv.m_pointLights_diffusecol[3]"), (std::array<float, 4>{0, 0, 0, 0}));
  for (const char* name : {"u_LightEnv.m_dirLights_dir[0]", "u_LightEnv.m_dirLights_dir[3]"})
    EXPECT_EQ(Vec4(lit, name), (std::array<float, 4>{0, 1, 0, 1})) << name;
  EXPECT_EQ(Vec4(lit, "u_LightEnv.m_dirLights_diffusecol[0]"), (std::array<float, 4>{0, 0, 0, 0}));
  // Lighting off: the unlit 36-byte family.
  GR_D3D_Set_Lighting(false);
  Triangle(VERTEX_FORMAT_NORMAL);
  EXPECT_EQ(CurrentProgram(), ProgramOf(SVN_Shader[0]));
}

TEST_F(ShaderVariantsGL, AnActiveUserShaderDrawsEveryLayoutWithoutLightUniforms) {
  g_LightFlags = 1;
  g_MaxUsedLights = 1;
  GR_D3D_Set_Lighting(true);
  const int user = SV_Shader[0];  // any program of the list serves as the user's
  Shader_SetM(user);
  Graphics::Flush();
  GLCallRecorder<&epoxy_glUniform4fv> uploads;
  GLCallRecorder<&epoxy_glUniformMatrix4fv> matrices;
  Triangle(VERTEX_FORMAT_NORMAL);
  Triangle(VERTEX_FORMAT_COLOUR);
  EXPECT_EQ(CurrentProgram(), ProgramOf(user));
  EXPECT_EQ(uploads.Count(), 0u);
  // One matrix upload covers both draws, which share the user's program.
  EXPECT_EQ(matrices.Count(), 1u);
}

TEST_F(ShaderVariantsGL, MatricesGoUpOnlyWhenTheyChanged) {
  GLCallRecorder<&epoxy_glUniformMatrix4fv> uploads;
  Triangle(VERTEX_FORMAT_TEXTURED);
  Triangle(VERTEX_FORMAT_TEXTURED);
  EXPECT_EQ(uploads.Count(), 1u);
  // All five matrices go up in one call, not transposed.
  EXPECT_EQ(std::get<1>(uploads.calls[0]), 5);
  EXPECT_EQ(std::get<2>(uploads.calls[0]), static_cast<GLboolean>(GL_FALSE));
  qjMatrix world = QJ_IDENTITY_MATRIX;
  world.m[12] = 5.0f;
  Graphics::SetMatrix(eMatrix_World, world.m);
  Triangle(VERTEX_FORMAT_TEXTURED);
  EXPECT_EQ(uploads.Count(), 2u);
  // Another program sees the id for the first time.
  Triangle(VERTEX_FORMAT_COLOUR);
  EXPECT_EQ(uploads.Count(), 3u);
}

}  // namespace
