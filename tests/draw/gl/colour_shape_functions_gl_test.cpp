// The shape built-ins by name on a headless context: outline thresholds, clears, paths and health bars.
#include <gtest/gtest.h>

#include "draw/colour_shape_call.h"
#include "gfx/color_word.h"
#include "gfx/gl/batch_gl_fixture.h"
#include "gfx/graphics_display.h"
#include "gfx/render_setters.h"
#include "support/gl_readback.h"

namespace {
class ColourShapeGL : public BatchGLTest, public ColourShapeCalls {
 protected:
  void SetUp() override {
    BatchGLTest::SetUp();
    ASSERT_NE(Graphics::AllocVerts(PRIMITIVE_TRIANGLE_LIST, nullptr, VERTEX_FORMAT_TEXTURED,
                                   Graphics::GetMaxDynamicVertexCount()),
              nullptr);
    Graphics::ResetVBuffers();
    // Depth 0 for every vertex the built-ins emit in these tests.
    GR_Depth = 0.0f;
  }
};

// Outline arguments are compared differently per shape: the triangle's 0.3 gives an outline, the
// rectangle's 0.3 does not.
TEST_F(ColourShapeGL, TrianglesOutlineAboveZeroAndRectanglesAboveAHalf) {
  Draws draws;
  // Six coordinates, then the outline value; 0.3 above zero draws the triangle as a line strip
  // that repeats its first point.
  Do("draw_triangle", {0, 0, 10, 0, 0, 10, 0.3});
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 1u);
  EXPECT_EQ(draws.VertexCount(0), 4);  // a closed line strip
  // 0.3 is not above one half, so this rectangle is filled, six triangle-list vertices that share
  // one batch with the next filled triangle's three.
  Do("draw_rectangle", {0, 0, 10, 10, 0.3});
  Do("draw_triangle", {0, 0, 10, 0, 0, 10, 0});
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 2u);
  EXPECT_EQ(draws.VertexCount(1), 9);  // the filled rectangle and the filled triangle, one batch
}

TEST_F(ColourShapeGL, DrawClearIsOpaqueAndDrawClearAlphaCarriesItsAlpha) {
  // The colour is a 24-bit value with red in the low byte, so 0x99 reads back as red; alpha comes
  // out 0xFF although the top byte is zero.
  Do("draw_clear", {static_cast<double>(0x00336699)});
  EXPECT_EQ(ReadFramebufferRgba(0, 0, 0, 1, 1).Pixel(0, 0), (std::array<uint8_t, 4>{0x99, 0x66, 0x33, 0xFF}));
  // The alpha argument 0 reaches the framebuffer's alpha byte unchanged.
  Do("draw_clear_alpha", {static_cast<double>(0x336699), 0});
  EXPECT_EQ(ReadFramebufferRgba(0, 0, 0, 1, 1).Pixel(0, 0), (std::array<uint8_t, 4>{0x99, 0x66, 0x33, 0}));
}

TEST_F(ColourShapeGL, PathsAreLineStripsOfAPointPerFourPixels) {
  auto* path = new CPath();
  path->SetClosed(false);
  // A 40-pixel straight path, so the strip has 40 / 4 = 10 points, at 0/10 to 9/10 of the way: the
  // last x is 10 + 36 = 46.
  path->AddPoint(10, 20, 100);
  path->AddPoint(50, 20, 100);
  Path_Insert(2, path);
  Do("draw_set_colour", {static_cast<double>(0x0000FF)});
  Draws draws(16);
  // The last argument 1 draws the path at its own coordinates, so the first vertex stays at x 10
  // though x is 0 here.
  Do("draw_path", {2, 0, 0, 1});
  // With 0 the path is moved so its start sits at (100, 200): the tenth point lands at 100 + 36 =
  // 136.
  Do("draw_path", {2, 100, 200, 0});
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 2u);
  ASSERT_EQ(draws.VertexCount(0), 10);
  SVertexColour first, last, moved;
  std::memcpy(&first, draws.vertices[0].data(), sizeof first);
  std::memcpy(&last, draws.vertices[0].data() + 9 * sizeof last, sizeof last);
  std::memcpy(&moved, draws.vertices[1].data() + 9 * sizeof moved, sizeof moved);
  EXPECT_EQ(first.x, 10.0f);
  EXPECT_FLOAT_EQ(last.x, 46.0f);  // position 9/10: the strip never reaches the end
  // The blue-green-red word 0x0000FF comes back as an opaque vertex colour word, alpha in the top
  // byte.
  EXPECT_EQ(last.colour, 0xFF0000FFu);
  EXPECT_FLOAT_EQ(moved.x, 136.0f);
  EXPECT_EQ(moved.y, 200.0f);
  // A path shorter than two pixels has no points.
  auto* dot = new CPath();
  dot->SetClosed(false);
  dot->AddPoint(0, 0, 100);
  dot->AddPoint(1, 0, 100);
  Path_Insert(3, dot);
  Do("draw_path", {3, 0, 0, 1});
  // Nothing at all reaches the vertex buffer, not even an empty strip.
  EXPECT_EQ(g_CurrentVertexCount, 0);
}

TEST_F(ColourShapeGL, TheHealthBarMidColourIsHalfWayBetweenMinAndMax) {
  Draws draws;
  // Amount 50 of 100, so the first vertex's colour is the min and max colours merged at 0.5, with
  // alpha made opaque.
  Do("draw_healthbar", {0, 0, 100, 10, 50, 0, static_cast<double>(0x0000FF), static_cast<double>(0x00FF00),
                        0, 0, 0});
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 1u);
  EXPECT_EQ(draws.At(0, 0).colour, 0xFF000000u | GR_Color_Merge(0x0000FF, 0x00FF00, 0.5f));
}

TEST_F(ColourShapeGL, ThePrimitiveBuiltInsBuildAndDrawTheAccumulator) {
  Draws draws;
  Do("draw_primitive_begin", {PRIMITIVE_TRIANGLE_STRIP});
  Do("draw_vertex", {0, 0});
  // Alpha 0.5 becomes 0x7F in the colour word: 0.5 x 255 = 127.5, kept as 127.
  Do("draw_vertex_colour", {10, 0, static_cast<double>(0x00FF00), 0.5});
  Do("draw_vertex_texture", {0, 10, 0.25, 0.5});
  // Coordinates, then u and v, then colour and alpha; alpha 1 gives a top byte of 0xFF.
  Do("draw_vertex_texture_colour", {10, 10, 1, 1, static_cast<double>(0xFF0000), 1});
  Do("draw_primitive_end");
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 1u);
  EXPECT_EQ(draws.VertexCount(0), 4);
  EXPECT_EQ(draws.At(0, 1).colour, 0x7F00FF00u);
  EXPECT_EQ(draws.At(0, 2).u, 0.25f);
  EXPECT_EQ(draws.At(0, 3).colour, 0xFFFF0000u);
}
}  // namespace
