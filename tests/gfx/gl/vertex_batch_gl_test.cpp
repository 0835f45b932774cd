// The dynamic batch: which reservations share a draw, the vertices that join strips, the array's growth,
// what a flush sends, and draws that must not happen.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "batch_gl_fixture.h"
#include "gfx/render_setters.h"
#include "gfx/vertex_buffer.h"
#include "support/gl_readback.h"

namespace {
using VertexBatchGL = BatchGLTest;

// Reserve's float argument is the x of a reservation's first vertex, rising by one per vertex,
// which the checks below rely on to tell the source of every drawn vertex.
TEST_F(VertexBatchGL, EqualStripsJoinWithRepeatedVertices) {
  // A strip of `first` vertices then one of 4: the gap repeats the first strip's last vertex, then the
  // second strip's first, so the second strip starts at an even index.
  struct Case {
    int first;
    std::vector<int> gapSources;  // vertex the gap's vertices copy, from index `first`
  };
  // For first 4 the strip uses indices 0-3, then the gap copies index 3 and then index 6, so the
  // second strip starts at 6. For first 3 the gap copies 2, 6, 6, because two gap vertices would
  // start it at the odd index 5.
  const Case cases[] = {{4, {3, 6}}, {3, {2, 6, 6}}};
  Reserve(PRIMITIVE_TRIANGLE_LIST, 64, 0.0f);  // an array with room for both strips
  // Flushing here leaves nothing open, so in each case the first strip starts its own batch at
  // index 0.
  Graphics::Flush();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    // A fresh Draws per case, so draw 0 is this case's single joined strip.
    Draws draws;
    Reserve(PRIMITIVE_TRIANGLE_STRIP, c.first, 100.0f);
    Reserve(PRIMITIVE_TRIANGLE_STRIP, 4, 200.0f);
    Graphics::Flush();
    ASSERT_EQ(draws.Count(), 1u);
    EXPECT_EQ(std::get<0>(draws.recorder.calls[0]), static_cast<GLenum>(GL_TRIANGLE_STRIP));
    // Ten vertices in both cases: 4 + 2 + 4 and 3 + 3 + 4.
    ASSERT_EQ(draws.VertexCount(0), 10);
    for (int i = 0; i < c.first; ++i) EXPECT_EQ(draws.At(0, i).x, 100.0f + i);
    const int second = c.first + static_cast<int>(c.gapSources.size());
    // Both cases must place the second strip at the same even index 6.
    EXPECT_EQ(second, 6);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(draws.At(0, second + i).x, 200.0f + i);
    // Each gap vertex carries the x of its source index; for first 3, indices 3, 4 and 5 copy
    // indices 2, 6 and 6.
    for (size_t g = 0; g < c.gapSources.size(); ++g)
      EXPECT_EQ(draws.At(0, c.first + static_cast<int>(g)).x, draws.At(0, c.gapSources[g]).x) << g;
  }
}

// Only the two triangle lists combine, into one draw of 6. Each line strip and each fan stays a
// draw of its own, giving 5 draws in reservation order.
TEST_F(VertexBatchGL, LineStripsAndFansAreNeverMerged) {
  Draws draws;
  Reserve(PRIMITIVE_LINE_STRIP, 3, 0.0f);
  Reserve(PRIMITIVE_LINE_STRIP, 3, 10.0f);
  Reserve(PRIMITIVE_TRIANGLE_FAN, 4, 20.0f);
  Reserve(PRIMITIVE_TRIANGLE_FAN, 4, 30.0f);
  Reserve(PRIMITIVE_TRIANGLE_LIST, 3, 40.0f);
  Reserve(PRIMITIVE_TRIANGLE_LIST, 3, 50.0f);
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 5u);
  const GLenum modes[] = {GL_LINE_STRIP, GL_LINE_STRIP, GL_TRIANGLE_FAN, GL_TRIANGLE_FAN, GL_TRIANGLES};
  const int counts[] = {3, 3, 4, 4, 6};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(std::get<0>(draws.recorder.calls[i]), modes[i]) << i;
    EXPECT_EQ(draws.VertexCount(i), counts[i]) << i;
  }
}

// The first allocation sizes the array to a power of two; five textured vertices give 128 bytes.
TEST_F(VertexBatchGL, TheArrayGrowsByPowersOfTwoForTheBatchThatOverflowed) {
  // The first reservation of the program: the next power of two of n x size bytes.
  ASSERT_NE(Graphics::AllocVerts(PRIMITIVE_TRIANGLE_LIST, nullptr, VERTEX_FORMAT_TEXTURED, 5), nullptr);
  EXPECT_EQ(g_sizeSrcVerts, 128);
  Graphics::Flush();
  // Dropping the array makes the 600-vertex reservation below size a new one from its own request.
  ForgetBatchArray();
  Reserve(PRIMITIVE_TRIANGLE_LIST, 600, 0.0f);  // 14,400 bytes: an array of 16,384 (682 vertices)
  Graphics::Flush();
  ASSERT_EQ(g_sizeSrcVerts, 16384);

  Draws draws;
  Reserve(PRIMITIVE_TRIANGLE_LIST, 600, 0.0f);
  Reserve(PRIMITIVE_TRIANGLE_LIST, 100, 1000.0f);  // 700 > 682 - 3: the 600 are drawn first
  ASSERT_EQ(draws.Count(), 1u);
  EXPECT_EQ(draws.VertexCount(0), 600);
  // 700 vertices of 24 bytes are 16,800 bytes, and the next power of two is 32,768.
  EXPECT_EQ(g_sizeSrcVerts, 32768);  // room for 700
  // After the overflow the 600 are already drawn, so the new array holds only the 100 that did not
  // fit.
  EXPECT_EQ(g_CurrentVertexCount, 100);
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 2u);
  EXPECT_EQ(draws.VertexCount(1), 100);
  EXPECT_EQ(draws.At(1, 0).x, 1000.0f);
  // The second draw's x values run from 1000 to 1099, so the late reservation survived the growth
  // intact.
  EXPECT_EQ(draws.At(1, 99).x, 1099.0f);
}

// Each warm-up frame of 6,000 vertices overflows and grows the array. By the third frame all 1,000
// reservations fit one batch.
TEST_F(VertexBatchGL, QuadsThatKeepOverflowingTheArrayGrowItUntilAFrameIsOneBatch) {
  for (int frame = 0; frame < 2; ++frame) {
    for (int i = 0; i < 1000; ++i) Reserve(PRIMITIVE_TRIANGLE_LIST, 6, 0.0f);
    Graphics::Flush();
  }
  Draws draws;
  for (int i = 0; i < 1000; ++i) Reserve(PRIMITIVE_TRIANGLE_LIST, 6, static_cast<float>(i));
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 1u);
  EXPECT_EQ(draws.VertexCount(0), 6000);
  // The last vertex is the sixth of reservation 999, so its x is 999 + 5.
  EXPECT_EQ(draws.At(0, 5999).x, 999.0f + 5.0f);
}

// FreeVerts(3) returns 3 of the 6 reserved vertices, and the flush draws only the 3 that remain.
TEST_F(VertexBatchGL, FreedVerticesAreNotDrawn) {
  Draws draws;
  Reserve(PRIMITIVE_TRIANGLE_LIST, 6, 0.0f);
  Graphics::FreeVerts(3);
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 1u);
  EXPECT_EQ(draws.VertexCount(0), 3);
}

// With no reservation open, a flush still applies the pending blend state and commits the pending
// shader. The dirty flags clear, blending is off, and nothing is drawn.
TEST_F(VertexBatchGL, AFlushWithNothingOpenSendsStatesAndCommitsTheShader) {
  GLCallRecorder<&epoxy_glDisable> disables;
  Draws draws;
  GR_D3D_Set_Blend(0);
  g_States.SetRenderState(eRS_AlphaBlendEnable, 0);
  Shader_SetM(SV_Shader[0]);
  Graphics::Flush();
  EXPECT_EQ(draws.Count(), 0u);
  EXPECT_EQ(g_ActiveUserShaderM, SV_Shader[0]);
  EXPECT_FALSE(g_ShaderDirtyM);
  EXPECT_FALSE(g_States.IsDirty());
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

// The order shows the batch of 3 is drawn under the old state. The blend change is sent only
// before the 6 that follow it.
TEST_F(VertexBatchGL, AStateChangeCutsTheBatchAndTheFirstPartKeepsTheOldState) {
  std::vector<std::string> order;
  GLCallRecorder<&epoxy_glDisable> disables;
  disables.after = [&](GLenum cap) {
    if (cap == GL_BLEND) order.push_back("blend off");
  };
  Draws draws;
  draws.recorder.after = [&](GLenum, GLint, GLsizei count) {
    order.push_back("draw " + std::to_string(count));
  };
  Reserve(PRIMITIVE_TRIANGLE_LIST, 3, 0.0f);
  g_States.SetRenderState(eRS_AlphaBlendEnable, 0);
  Reserve(PRIMITIVE_TRIANGLE_LIST, 6, 10.0f);
  Graphics::Flush();
  EXPECT_EQ(order, (std::vector<std::string>{"draw 3", "blend off", "draw 6"}));
}

// An untextured list, a list with t, and a colour-format list with t each start a new batch,
// giving three draws.
TEST_F(VertexBatchGL, ADifferentTextureOrFormatCutsTheBatch) {
  const uint32_t white = 0xFFFFFFFFu;
  Texture* t = Graphics::CreateTextureFromData(&white, 1, 1, nullptr, eTextureFormat_RGBA8);
  Draws draws;
  Reserve(PRIMITIVE_TRIANGLE_LIST, 3, 0.0f);
  Reserve(PRIMITIVE_TRIANGLE_LIST, 3, 0.0f, t);
  ASSERT_NE(Graphics::AllocVerts(PRIMITIVE_TRIANGLE_LIST, t, VERTEX_FORMAT_COLOUR, 3), nullptr);
  Graphics::Flush();
  EXPECT_EQ(draws.Count(), 3u);
  EXPECT_EQ(_pLastTexture[0], t);  // the batch's texture was bound on the default stage
}

// The rectangle must cover exactly x 10-29 and y 20-49 in solid red, with every other pixel left
// at the all-zero clear colour.
TEST_F(VertexBatchGL, UntexturedTrianglesLandOnExactPixels) {
  Rectangle(10.0f, 20.0f, 30.0f, 50.0f, 0xFF0000FFu);  // red
  Graphics::Flush();
  const RgbaImage image = ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight);
  int wrong = 0;
  for (int y = 0; y < kGLTestHeight; ++y) {
    for (int x = 0; x < kGLTestWidth; ++x) {
      const bool inside = x >= 10 && x < 30 && y >= 20 && y < 50;
      // Pixels are RGBA bytes, row by row, four per pixel.
      const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * kGLTestWidth + x) * 4];
      const bool red = p[0] == 255 && p[1] == 0 && p[2] == 0 && p[3] == 255;
      const bool clear = p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0;
      if (inside ? !red : !clear) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(VertexBatchGL, CustomFormatsWithoutAFittingProgramDrawNothing) {
  ConsoleRecording record;
  Draws draws;
  // An id that names no format: reported, sized as single bytes, and its batch is not drawn.
  constexpr int kUnknown = VERTEX_FORMAT_CUSTOM_BIT | 5;
  ASSERT_NE(Graphics::AllocVerts(PRIMITIVE_TRIANGLE_LIST, nullptr, kUnknown, 3), nullptr);
  EXPECT_EQ(g_LastVertexSize, 1);
  Graphics::Flush();
  ASSERT_FALSE(record.debug.messages.empty());
  EXPECT_EQ(record.debug.messages[0], "Invalid vertex format: 0x1000005\n");
  // Position and texture coordinate only: no built-in variant takes it.
  VertexFormat* built = NewVertexFormat();
  built->Add(VERTEX_TYPE_FLOAT3, ATTRIBUTE_USAGE_POSITION, 1);
  built->Add(VERTEX_TYPE_FLOAT2, ATTRIBUTE_USAGE_TEXCOORD, 2);
  const int format = AddVertexFormat(built);
  ASSERT_NE(Graphics::AllocVerts(PRIMITIVE_TRIANGLE_LIST, nullptr, format, 3), nullptr);
  // 20 bytes: 12 for the float3 position plus 8 for the float2 coordinate.
  EXPECT_EQ(g_LastVertexSize, 20);
  Graphics::Flush();
  // Draws lives for the whole test, so zero covers both flushes: neither the unknown id nor the
  // custom format drew.
  EXPECT_EQ(draws.Count(), 0u);
}

// A count of 3 draws once and a count of 0 draws nothing. After the draw the array-buffer binding
// is back to 0.
TEST_F(VertexBatchGL, AVertexBufferDrawsFromItsBufferObject) {
  const SVertexColour v[3] = {
      {0.0f, 0.0f, 0.0f, 0xFF00FF00u}, {40.0f, 0.0f, 0.0f, 0xFF00FF00u}, {0.0f, 40.0f, 0.0f, 0xFF00FF00u}};
  VertexBuffer buffer;
  ASSERT_TRUE(buffer.Init(VERTEX_FORMAT_COLOUR, 3, 0));
  EXPECT_TRUE(buffer.IsValid());
  buffer.UpdateFromBuffer(v, sizeof v);
  GLCallRecorder<&epoxy_glDrawArrays> draws;
  Graphics::DrawArrayFromVB(PRIMITIVE_TRIANGLE_LIST, 3, 0, VERTEX_FORMAT_COLOUR, nullptr, &buffer);
  Graphics::DrawArrayFromVB(PRIMITIVE_TRIANGLE_LIST, 0, 0, VERTEX_FORMAT_COLOUR, nullptr, &buffer);
  EXPECT_EQ(draws.Count(), 1u);
  GLint bound = -1;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
  EXPECT_EQ(bound, 0);
  // Pixel (5,5) lies inside the triangle (0,0), (40,0), (0,40), so it reads opaque green.
  const RgbaImage pixel = ReadFramebufferRgba(0, 5, 5, 1, 1);
  EXPECT_EQ(std::vector<uint8_t>(pixel.pixels.begin(), pixel.pixels.end()),
            (std::vector<uint8_t>{0, 255, 0, 255}));
}

}  // namespace
