// Building a program from a pair of GLSL body files with the stage preambles and common texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "gfx/shader_common_text.h"
#include "gfx/shader_file_load.h"
#include "gfx/shader_program.h"
#include "support/file_areas.h"
#include "support/gl_fixture.h"

namespace {
// Bodies that use the common helpers: fog, lighting, alpha test and the base texture.
const char* const kVertexBody =
    "attribute vec3 in_Position;\nattribute vec3 in_Normal;\nattribute vec4 in_Colour;\n"
    "attribute vec2 in_TextureCoord;\nvarying vec2 v_vTexcoord;\nvarying vec4 v_vColour;\nvarying float v_fFog;\n"
    "void main() {\n  vec4 pos = vec4(in_Position, 1.0);\n  v_fFog = CalcFogFactor(pos);\n"
    "  gl_Position = tw_Matrices[MATRIX_WORLD_VIEW_PROJECTION] * pos;\n"
    "  v_vColour = DoLighting(in_Colour, pos, in_Normal);\n  v_vTexcoord = in_TextureCoord;\n}\n";
// The fragment body reads the three varyings written by kVertexBody and relies on DoAlphaTest and
// DoFog coming from PS_Common.
const char* const kFragmentBody =
    "varying vec2 v_vTexcoord;\nvarying vec4 v_vColour;\nvarying float v_fFog;\n"
    "void main() {\n  vec4 colour = v_vColour * texture2D(tw_BaseTexture, v_vTexcoord);\n"
    "  DoAlphaTest(colour);\n  gl_FragColor = DoFog(colour, v_fFog);\n}\n";

// TearDown deletes the shader manager's resources, so each test starts with an empty list and its
// first program gets index 0.
class ShaderFileLoadTest : public GLTest {
 protected:
  void TearDown() override {
    DeleteShaderManagerResources();
    GLTest::TearDown();
  }
  FileAreas areas;
};

TEST_F(ShaderFileLoadTest, BodiesGetPreamblesAndCommonTexts) {
  areas.WriteBundle("shaders/lit.vsh", kVertexBody);
  areas.WriteBundle("shaders/lit.fsh", kFragmentBody);
  // Loading by path reads both files, puts each stage's preamble and common text before the body,
  // and returns the new list index.
  const int index = Shader_Load("shaders/lit.vsh", "shaders/lit.fsh");
  ASSERT_EQ(index, 0);
  const GLSLShader* entry = Shader_Get(index);
  // The stored source is exactly preamble, then common text, then body, with no defines between
  // them.
  EXPECT_EQ(std::string(entry->vertexSource), std::string(VS_Preamble_GL) + VS_Common + kVertexBody);
  EXPECT_EQ(std::string(entry->fragmentSource), std::string(PS_Preamble_GL) + PS_Common + kFragmentBody);
  EXPECT_NE(entry->builtinUniforms[BUILTIN_MATRICES], -1);
  EXPECT_NE(entry->builtinUniforms[BUILTIN_LIGHT_DIR_DIRECTION], -1);
  EXPECT_NE(entry->builtinUniforms[BUILTIN_LIGHT_AMBIENT], -1);
  EXPECT_EQ(entry->builtinUniforms[BUILTIN_FOG_START], -1) << "fog code is compiled only with USE_FOG";
  EXPECT_GE(entry->attributes[ATTRIBUTE_NORMAL], 0);
  // The base texture is the only sampler and takes stage 0.
  ASSERT_EQ(entry->samplerCount, 1);
  EXPECT_STREQ(entry->samplers[0].name, "tw_BaseTexture");
  EXPECT_EQ(entry->samplers[0].stage, 0);
}

TEST_F(ShaderFileLoadTest, CommonTextsCompileWithFogAlphaTestAndFewLights) {
  // Defines placed between the preamble and the common text turn on the fog and alpha-test code
  // and size the light arrays at 2.
  const std::string defines = "#define USE_FOG\n#define USE_ALPHATEST\n#define MAX_VS_LIGHTS 2\n";
  const std::string vertex = std::string(VS_Preamble_GL) + defines + VS_Common + kVertexBody;
  const std::string fragment = std::string(PS_Preamble_GL) + defines + PS_Common + kFragmentBody;
  char* error = nullptr;
  const int index = Shader_Add(vertex.c_str(), fragment.c_str(), &error, nullptr, 0, nullptr);
  ASSERT_GE(index, 0) << (error != nullptr ? error : "");
  const GLSLShader* entry = Shader_Get(index);
  for (ShaderBuiltinUniform u : {BUILTIN_FOG_START, BUILTIN_RCP_FOG_RANGE, BUILTIN_FOG_COLOUR, BUILTIN_ALPHA_REF_VALUE})
    EXPECT_NE(entry->builtinUniforms[u], -1) << g_ShaderBuiltinUniformNames[u];
  int lights = 0;
  for (int i = 0; i < entry->uniformCount; ++i) {
    // The first element of the light-direction array reports the array size, which follows
    // MAX_VS_LIGHTS.
    if (std::string(entry->uniforms[i].name) == "u_LightEnv.m_dirLights_dir[0]") lights = entry->uniforms[i].arraySize;
  }
  EXPECT_EQ(lights, 2);
}

TEST_F(ShaderFileLoadTest, SaveAreaComesFirstAndMissingFilesBuildNothing) {
  areas.WriteBundle("pair.vsh", kVertexBody);
  // The bundle copy of pair.fsh is not valid GLSL and the save copy is; the load still succeeds,
  // so the save area is read first.
  areas.WriteBundle("pair.fsh", "this is not GLSL");
  areas.WriteSave("pair.fsh", kFragmentBody);
  EXPECT_EQ(Shader_Load("pair.vsh", "pair.fsh"), 0);
  // A missing file or a null path returns -1 and adds no entry, so the count stays at 1.
  EXPECT_EQ(Shader_Load("pair.vsh", "missing.fsh"), -1);
  EXPECT_EQ(Shader_Load(nullptr, "pair.fsh"), -1);
  EXPECT_EQ(g_Shaders.count, 1);

  // LoadFile returns a caller-owned buffer that is released with MemoryManager::Free, and null
  // when neither area has the file.
  char* text = LoadFile("pair.fsh");
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, kFragmentBody);
  MemoryManager::Free(text);
  EXPECT_EQ(LoadFile("missing.fsh"), nullptr);

  char* error = QJStrDup("old");
  // SetupErrorString leaves *error holding a copy of the new text, which the caller later releases
  // with QJStrFree.
  SetupErrorString(&error, "new text");
  EXPECT_STREQ(error, "new text");
  QJStrFree(error);
}
}  // namespace
