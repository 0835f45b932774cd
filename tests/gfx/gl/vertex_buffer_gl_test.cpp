// Vertex buffers drawn through the batch and from GL buffer objects: custom formats with the built-in
// variants, chunked submission of large buffers, frozen buffers, and texture arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "batch_gl_fixture.h"
#include "code/error.h"
#include "code/function_table.h"
#include "gfx/buffer_vertex.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/vertex_format_functions.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"
#include "support/gl_readback.h"
#include "support/golden_image.h"

namespace {

// Runs a built-in by name with numeric arguments. Callers cast its result to an id where one is
// returned.
double Call(const char* name, std::vector<double> values = {}) {
  return CallRealOrNaN(name, std::move(values));
}

class VertexBufferGL : public BatchGLTest {
 protected:
  // The vertex format functions are registered only when "vertex_format_begin" is not yet found,
  // so later tests do not register them twice. Setup_VertexBufferFunctions(true) selects the set
  // that is not the fast one. The clear to opaque black makes untouched pixels read 0x000000FF.
  void SetUp() override {
    BatchGLTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("vertex_format_begin", &index)) {
      InitVertexFormats();
      InitBufferVertexFunctions();
    }
    Setup_VertexBufferFunctions(true);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // Undoes SetUp in reverse: the format state is finalized, the fast function set is restored, and
  // errors are reset before the base fixture tears down.
  void TearDown() override {
    FinalizeVertexFormatState();
    Setup_VertexBufferFunctions(false);
    INITIALIZE_Code_Error();
    BatchGLTest::TearDown();
  }
  // Each name is called between begin and end, in order, and vertex_format_end returns the new
  // format's id.
  static int Format(const std::vector<const char*>& adds) {
    Call("vertex_format_begin");
    for (const char* add : adds) Call(add);
    return static_cast<int>(Call("vertex_format_end"));
  }
  // A buffer in position 3D + colour holding the given vertices (x, y, colour word).
  struct V {
    float x, y;
    uint32_t colour;
  };
  // Writes each vertex as a 3D position with z 0 followed by an ARGB colour. This order must match
  // a format that adds position 3D before colour.
  static int Filled(int format, const std::vector<V>& vertices) {
    const int b = static_cast<int>(Call("vertex_create_buffer"));
    Call("vertex_begin", {double(b), double(format)});
    for (const V& v : vertices) {
      Call("vertex_position_3d", {double(b), v.x, v.y, 0});
      Call("vertex_argb", {double(b), double(v.colour)});
    }
    Call("vertex_end", {double(b)});
    return b;
  }
  // Packs R, G, B and A into one word, R highest, so opaque green reads 0x00FF00FF.
  static uint32_t PixelAt(const RgbaImage& image, int x, int y) {
    const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
  }
  template <typename F>
  std::string Reported(F&& call) {
    return RecordedErrorOutput(console, call);
  }
  static RgbaImage Screen() { return ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight); }
};

TEST_F(VertexBufferGL, CustomPositionColourDrawsWithTheSixteenByteVariant) {
  const int format = Format({"vertex_format_add_position_3d", "vertex_format_add_colour"});
  const int b = Filled(format, {{10, 10, 0xFF00FF00u}, {100, 10, 0xFF00FF00u}, {10, 100, 0xFF00FF00u}});
  // The format is 12 + 4 = 16 bytes per vertex, and Draws is given that size.
  Draws draws(16);
  Call("vertex_submit", {double(b), PRIMITIVE_TRIANGLE_LIST, -1});
  EXPECT_EQ(g_LastVertexFormat, format);
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 1u);
  EXPECT_EQ(draws.VertexCount(0), 3);
  const RgbaImage screen = Screen();
  // The ARGB word 0xFF00FF00 is opaque green. (20,20) lies inside the triangle, while (200,200)
  // stays black.
  EXPECT_EQ(PixelAt(screen, 20, 20), 0x00FF00FFu);
  EXPECT_EQ(PixelAt(screen, 200, 200), 0x000000FFu);

  // Position and texture coordinate only: no built-in variant takes it, nothing is drawn.
  const int bare = Format({"vertex_format_add_position", "vertex_format_add_texcoord"});
  const int t = static_cast<int>(Call("vertex_create_buffer"));
  Call("vertex_begin", {double(t), double(bare)});
  for (int i = 0; i < 3; ++i) {
    Call("vertex_position", {double(t), double(i * 50), double(i * 30)});
    Call("vertex_texcoord", {double(t), 0, 0});
  }
  Call("vertex_end", {double(t)});
  Call("vertex_submit", {double(t), PRIMITIVE_TRIANGLE_LIST, -1});
  Graphics::Flush();
  // The count stays at 1, so the position-and-texcoord buffer added no draw.
  EXPECT_EQ(draws.Count(), 1u);
}

// A user shader's declared attributes take the elements of their usage and usage index, whatever the order
// of declaration: the colour travels in the second texture coordinate (a colour-typed custom element of
// usage 5, stored as a texture coordinate).
TEST_F(VertexBufferGL, UserShaderAttributesBindByUsageAndUsageIndex) {
  const char* vertex =
      "#version 120\n"
      "attribute vec4 in_TextureCoord1;\n"
      "attribute vec2 in_Position;\n"
      "attribute vec2 in_TextureCoord;\n"
      "uniform mat4 tw_Matrices[5];\n"
      "varying vec4 v_colour;\n"
      "void main() {\n"
      "  gl_Position = tw_Matrices[4] * vec4(in_Position, 0.0, 1.0);\n"
      "  v_colour = in_TextureCoord1 / 255.0 + vec4(in_TextureCoord, 0.0, 0.0);\n"
      "}\n";
  const char* fragment = "#version 120\nvarying vec4 v_colour;\nvoid main() { gl_FragColor = v_colour; }\n";
  // Declared out of element order; usage indices count earlier declarations of the same usage.
  const char* names[] = {"in_TextureCoord", "in_Position", "in_TextureCoord1"};
  char* error = nullptr;
  bool fragmentError = false;
  // The names are passed in declaration order, which differs from the format's element order.
  const int shader = Shader_Add(vertex, fragment, &error, &fragmentError, 3, names);
  ASSERT_GE(shader, 0) << (error != nullptr ? error : "");

  Call("vertex_format_begin");
  Call("vertex_format_add_position");
  Call("vertex_format_add_texcoord");
  Call("vertex_format_add_custom", {VERTEX_TYPE_UBYTE4, 5});
  const int format = static_cast<int>(Call("vertex_format_end"));
  const int b = static_cast<int>(Call("vertex_create_buffer"));
  Call("vertex_begin", {double(b), double(format)});
  for (const auto& [x, y] : std::vector<std::pair<float, float>>{{20, 20}, {120, 20}, {20, 120}}) {
    Call("vertex_position", {double(b), x, y});
    Call("vertex_texcoord", {double(b), 0, 0});
    // The ubyte4 (0,0,255,255) divided by 255 in the shader gives opaque blue, and the zero
    // texcoord adds nothing, so the triangle reads 0x0000FFFF.
    Call("vertex_ubyte4", {double(b), 0, 0, 255, 255});
  }
  Call("vertex_end", {double(b)});
  // The flush after each Shader_SetM commits that shader. The user shader is in force for the
  // submit, and the default shader is restored after it.
  Shader_SetM(shader);
  Graphics::Flush();
  Call("vertex_submit", {double(b), PRIMITIVE_TRIANGLE_LIST, -1});
  Graphics::Flush();
  Shader_SetM(-1);
  Graphics::Flush();
  EXPECT_EQ(PixelAt(Screen(), 30, 30), 0x0000FFFFu);
  EXPECT_EQ(PixelAt(Screen(), 200, 200), 0x000000FFu);
}

TEST_F(VertexBufferGL, LargeListsGoInChunksOfWholePrimitivesAndOtherKindsAreNotDrawn) {
  const int format = Format({"vertex_format_add_position_3d", "vertex_format_add_colour"});
  std::vector<V> vertices(20000, V{1, 1, 0xFFFFFFFFu});
  const int b = static_cast<int>(Call("vertex_create_buffer"));
  Setup_VertexBufferFunctions(false);  // fast writers fill it quickly
  Call("vertex_begin", {double(b), double(format)});
  for (const V& v : vertices) {
    QJZSL_vertex_position_3d(b, v.x, v.y, 0);
    QJZSL_vertex_argb(b, v.colour);
  }
  Call("vertex_end", {double(b)});
  Setup_VertexBufferFunctions(true);
  EXPECT_EQ(Call("vertex_get_number", {double(b)}), 20000.0);
  {
    Draws draws(16);
    Call("vertex_submit", {double(b), PRIMITIVE_TRIANGLE_LIST, -1});
    Graphics::Flush();
    ASSERT_EQ(draws.Count(), 2u);
    // 16,383 is 5,461 whole triangles. The remaining 20,000 - 16,383 = 3,617 vertices go in a
    // second draw.
    EXPECT_EQ(draws.VertexCount(0), 16383);
    EXPECT_EQ(draws.VertexCount(1), 3617);
  }
  {
    Draws draws(16);
    // A strip submit of this large buffer draws nothing.
    Call("vertex_submit", {double(b), PRIMITIVE_TRIANGLE_STRIP, -1});
    Graphics::Flush();
    EXPECT_EQ(draws.Count(), 0u);
  }
}

// One strip with per-vertex colours, drawn from the batch on the left and from a frozen copy on the right.
TEST_F(VertexBufferGL, AStripAndItsFrozenCopyMatchTheGolden) {
  const int format = Format({"vertex_format_add_position_3d", "vertex_format_add_colour"});
  auto strip = [](float left) {
    return std::vector<V>{{left, 20, 0xFFFF0000u},  {left + 100, 20, 0xFF00FF00u},
                          {left, 128, 0xFF0000FFu}, {left + 100, 128, 0xFFFFFF00u},
                          {left, 236, 0x80FFFFFFu}, {left + 100, 236, 0xFFFF00FFu}};
  };
  const int live = Filled(format, strip(16));
  const int frozen = Filled(format, strip(140));
  // Freezing keeps the vertices only in the buffer object, so the CPU data pointer is null.
  Call("vertex_freeze", {double(frozen)});
  ASSERT_TRUE(GetBufferVertex(frozen)->frozen);
  EXPECT_EQ(GetBufferVertex(frozen)->data, nullptr);
  Call("vertex_submit", {double(live), PRIMITIVE_TRIANGLE_STRIP, -1});
  Call("vertex_submit", {double(frozen), PRIMITIVE_TRIANGLE_STRIP, -1});
  Graphics::Flush();
  // The sampled columns are compared with the pixel 124 to the right, the distance between the
  // strips' left edges 140 and 16.
  const RgbaImage screen = Screen();
  // The two halves are the same picture.
  for (int y = 0; y < kGLTestHeight; y += 7)
    for (int x = 16; x < 116; x += 9)
      ASSERT_EQ(PixelAt(screen, x, y), PixelAt(screen, x + 124, y)) << x << "," << y;
  EXPECT_TRUE(MatchesGolden(screen, "vertex_buffer_strip"));
}

TEST_F(VertexBufferGL, FrozenBuffersDrawFromTheirObjectUntilTheRendererDropsIt) {
  const int format = Format({"vertex_format_add_position_3d", "vertex_format_add_colour"});
  const int b = Filled(format, {{0, 0, 0xFFFF0000u}, {60, 0, 0xFFFF0000u}, {0, 60, 0xFFFF0000u}});
  Call("vertex_freeze", {double(b)});
  ASSERT_TRUE(GetBufferVertex(b)->frozen);
  // A frozen buffer rejects a fan submit and a new vertex_begin, each with a logged report.
  EXPECT_TRUE(IsLoggedReport(Reported([&] {
                               Call("vertex_submit", {double(b), PRIMITIVE_TRIANGLE_FAN, -1});
                             }),
                             "vertex_submit: Primitive type error."));
  EXPECT_TRUE(IsLoggedReport(Reported([&] {
                               Call("vertex_begin", {double(b), double(format)});
                             }),
                             "Illegal vertex buffer specified"));
  {
    Draws draws(16);
    Call("vertex_submit", {double(b), PRIMITIVE_TRIANGLE_LIST, 987654});  // an unknown texture: none
    EXPECT_EQ(draws.Count(), 1u);
    // The frozen draw happens at once, without a flush, and paints red at (10,10).
    EXPECT_EQ(PixelAt(Screen(), 10, 10), 0xFF0000FFu);
  }
  // Dropping the frozen objects leaves the buffer with no vbo, so the submit below draws nothing.
  InvalidateFrozenVBs();
  EXPECT_EQ(GetBufferVertex(b)->vbo, nullptr);
  Draws draws(16);
  Call("vertex_submit", {double(b), PRIMITIVE_TRIANGLE_LIST, -1});
  Graphics::Flush();
  EXPECT_EQ(draws.Count(), 0u);
  // The fast submit and freeze ignore a missing buffer.
  Setup_VertexBufferFunctions(false);
  Call("vertex_submit", {99, PRIMITIVE_TRIANGLE_LIST, -1});
  Call("vertex_freeze", {99});
  Call("vertex_freeze", {double(b)});
  Graphics::Flush();
  EXPECT_EQ(draws.Count(), 0u);
}

TEST_F(VertexBufferGL, UnknownTextureValuesSubmitUntextured) {
  const int format = Format({"vertex_format_add_position_3d", "vertex_format_add_colour"});
  const int b = Filled(format, {{0, 0, 0xFFFFFFFFu}, {10, 0, 0xFFFFFFFFu}, {0, 10, 0xFFFFFFFFu}});
  const uint32_t white = 0xFFFFFFFFu;
  const int slot = GR_Texture_Create_And_Fill(1, 1, &white, 4);
  Call("vertex_submit", {double(b), PRIMITIVE_TRIANGLE_LIST, double(slot)});
  // A valid texture slot submits with that slot's surface as the last texture.
  EXPECT_EQ(g_pLastTexture, GR_Texture_Get_Surface(slot));
  // A value that names no texture leaves the last texture null.
  Call("vertex_submit", {double(b), PRIMITIVE_TRIANGLE_LIST, 123456789.0});
  EXPECT_EQ(g_pLastTexture, nullptr);
  Graphics::Flush();
}

}  // namespace
