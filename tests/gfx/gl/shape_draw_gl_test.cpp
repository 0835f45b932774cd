// Shapes in the batch: where their vertices go, which pixels they light, the draw state and the user
// primitive.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "batch_gl_fixture.h"
#include "code/error.h"
#include "gfx/color_word.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/graphics_display.h"
#include "gfx/render_setters.h"
#include "gfx/shape_draw.h"
#include "gfx/texture_draw.h"
#include "gfx/texture_handle.h"
#include "support/gl_readback.h"
#include "support/golden_image.h"

namespace {
// An opaque white colour word, the draw colour each test starts from.
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Each test starts with shape drawing prepared, opaque white at depth 0 and a black window.
// TearDown drops buffered vertices and the solid white texture so that no batch leaks into the
// next test.
class ShapeDrawGL : public BatchGLTest {
 protected:
  void SetUp() override {
    BatchGLTest::SetUp();
    PrepareShapeDrawing();
    GR_Depth = 0.0f;
    INITIALIZE_Graphics_Draw();
    Draw_Color = kWhite;
    Draw_Alpha = 255;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  void TearDown() override {
    Graphics::ResetVBuffers();
    ForgetSolidWhiteTexture();
    INITIALIZE_Code_Error();
    BatchGLTest::TearDown();
  }
  // Flushes before reading, because shapes still waiting in the batch would otherwise be missing
  // from the readback.
  static RgbaImage Frame() {
    Graphics::Flush();
    return ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight);
  }
  // Treats a pixel as lit when its red byte is over 128. White and the red shapes used here both
  // pass.
  static bool Lit(const RgbaImage& image, int x, int y) { return image.Pixel(x, y)[0] > 128; }
};

// The precision is rounded down to a multiple of four and clamped to [4, 64]: 30 gives 28, 3 and
// -5 give 4, and 65 and 1000 give 64. The tables run one full turn, so entry kept/4 is a quarter
// turn (cos 0, sin 1) and entry kept is back at angle 0.
TEST_F(ShapeDrawGL, PrecisionIsAMultipleOfFourFromFourToSixtyFourWithItsTables) {
  const std::pair<int, int> cases[] = {{3, 4}, {30, 28}, {64, 64}, {65, 64}, {1000, 64}, {-5, 4}};
  for (const auto& [given, kept] : cases) {
    GR_Draw_Circle_Precision(given);
    EXPECT_EQ(GR_Draw_Get_Circle_Precision(), kept) << given;
    EXPECT_FLOAT_EQ(g_circle_cos[kept / 4], std::cos(3.1415927f / 2.0f)) << given;
    EXPECT_FLOAT_EQ(g_circle_sin[kept / 4], 1.0f) << given;
    EXPECT_NEAR(g_circle_cos[kept], 1.0f, 1e-6f) << given;
  }
  // Reinitialising drawing brings the step count back to 24.
  INITIALIZE_Graphics_Draw();
  EXPECT_EQ(g_circle_steps, 24);
}

// With 4 steps the circle is a fan of four triangles whose corners lie 40 pixels out on the axes.
TEST_F(ShapeDrawGL, ACircleOfPrecisionFourIsADiamond) {
  GR_Draw_Circle_Precision(4);
  Draws draws(16);
  GR_Draw_Circle(100.0f, 100.0f, 40.0f, false);
  const RgbaImage image = Frame();
  ASSERT_EQ(draws.Count(), 1u);
  EXPECT_EQ(draws.VertexCount(0), 12);  // four triangles
  EXPECT_TRUE(Lit(image, 100, 100));
  EXPECT_TRUE(Lit(image, 130, 100));
  EXPECT_TRUE(Lit(image, 100, 70));
  // Point (125, 125) is about 35 pixels from the centre, inside radius 40. Its |dx| + |dy| of 50
  // is over 40, so it falls outside the diamond.
  EXPECT_FALSE(Lit(image, 125, 125));  // inside the circle, outside the diamond
  EXPECT_FALSE(Lit(image, 75, 75));
}

// The alpha becomes alpha * 255 truncated and clamped to a byte. That gives 0.5 → 127 (from
// 127.5), 2 → 255 and -1 → 0, and NaN gives 255. The byte goes into Draw_Alpha and into
// Draw_Color's top byte, above the colour's low 24 bits.
TEST_F(ShapeDrawGL, AlphaSettersKeepTheAlphaByteAndDrawColourInStep) {
  const std::pair<float, int> cases[] = {{0.5f, 127}, {2.0f, 255}, {-1.0f, 0}, {NAN, 255}, {0.0f, 0}};
  for (const auto& [alpha, byte] : cases) {
    QJZSL_draw_set_colour(0x123456);
    QJZSL_draw_set_alpha(alpha);
    EXPECT_EQ(Draw_Alpha, byte) << alpha;
    EXPECT_EQ(Draw_Color, 0x123456u | static_cast<uint32_t>(byte) << 24) << alpha;
    EXPECT_FLOAT_EQ(GR_Draw_Get_Alpha(), static_cast<float>(byte) / 255.0f) << alpha;
  }
  QJZSL_draw_set_alpha(0.5f);
  QJZSL_draw_set_colour(0x7FABCDEF);  // the colour's own top byte does not count
  EXPECT_EQ(Draw_Color, 0x7FABCDEFu);
  // Color4 and its companions put p in the blue byte.
  GR_Draw_Set_Color4(0x11, 0x22, 0x33, 0.2f);
  // 0.2 * 255 = 51 is 0x33, which is also Draw_Color's top byte.
  EXPECT_EQ(Draw_Alpha, 51);
  EXPECT_EQ(Draw_Color, 0x33112233u);
  EXPECT_EQ(GR_Draw_Get_Color_Red(), 0x11);
  EXPECT_EQ(GR_Draw_Get_Color_Blue(), 0x33);
  GR_Draw_Set_Color3(1, 2, 3);
  EXPECT_EQ(Draw_Color, 0x33010203u);
  // Only each channel's low byte counts: red 0x101 becomes 0x01.
  EXPECT_EQ(GR_Draw_Create_Color(0x101, 2, 3), 0x030201u);
}

// The two corners are swapped into order, and both edges are inclusive: pixels 0 to 10 are lit, 11
// per side. Six vertices are two triangles.
TEST_F(ShapeDrawGL, AFilledRectangleLightsItsCornersInclusive) {
  Draws draws;
  QJZSL_draw_rectangle(10.0f, 10.0f, 0.0f, 0.0f, false);  // corners in any order
  const RgbaImage image = Frame();
  ASSERT_EQ(draws.Count(), 1u);
  EXPECT_EQ(draws.VertexCount(0), 6);
  for (int y = 0; y <= 12; ++y)
    for (int x = 0; x <= 12; ++x) ASSERT_EQ(Lit(image, x, y), x <= 10 && y <= 10) << x << "," << y;
}

// The rectangle and the triangle share the white texture and the primitive type, so their 6 + 3 =
// 9 vertices stay in one pending batch.
TEST_F(ShapeDrawGL, ShapesUseTheWhiteTextureAndJoinOneBatch) {
  QJZSL_draw_rectangle(0, 0, 10, 10, false);
  GR_Draw_Triangle(0, 0, 5, 0, 0, 5, false);
  EXPECT_EQ(g_pLastTexture, g_SolidWhiteTexturePtr);
  EXPECT_EQ(g_CurrentVertexCount, 9);
  Draws draws;
  Graphics::Flush();
  EXPECT_EQ(draws.Count(), 1u);
}

// Outline vertices are moved by 0.01, so 0 becomes 0.01 and 10 becomes 10.01. The strip repeats
// its first vertex to close (5 vertices), then four points fill the corners as a second draw.
TEST_F(ShapeDrawGL, TheOutlinedRectangleIsNudgedAndEndsWithItsCorners) {
  Draws draws;
  QJZSL_draw_rectangle(0.0f, 0.0f, 10.0f, 10.0f, true);
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 2u);  // the strip ends its batch, then the corner points
  ASSERT_EQ(draws.VertexCount(0), 5);
  ASSERT_EQ(draws.VertexCount(1), 4);
  const float xs[] = {0.01f, 10.01f, 10.01f, 0.01f, 0.01f}, ys[] = {0.01f, 0.01f, 10.01f, 10.01f, 0.01f};
  for (int i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(draws.At(0, i).x, xs[i]) << i;
    EXPECT_FLOAT_EQ(draws.At(0, i).y, ys[i]) << i;
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(draws.At(1, i).x, xs[i]) << i;
    EXPECT_FLOAT_EQ(draws.At(1, i).y, ys[i]) << i;
  }
}

// Exercises most of the shape calls in one frame and compares the result with a stored image.
TEST_F(ShapeDrawGL, OutlinesAndFillsMatchTheGolden) {
  GR_Draw_Circle_Precision(32);
  QJZSL_draw_set_colour(0xFFFFFF);
  QJZSL_draw_rectangle(8, 8, 60, 40, true);
  QJZSL_draw_set_colour(0x00FF00);
  GR_Draw_Triangle(80, 10, 120, 40, 70, 45, true);
  GR_Draw_Circle(170, 30, 20, true);
  QJZSL_draw_set_colour(0x0000FF);
  GR_Draw_Ellipse(200, 10, 250, 50, false);
  GR_Draw_RoundRect_Ext(10, 60, 90, 110, 30, 20, 0xFF0000, 0x00FFFF, false);
  QJZSL_draw_set_colour(0xFFFF00);
  GR_Draw_RoundRect(110, 60, 180, 110, 20, 20, true);
  GR_Draw_Arrow(200, 110, 240, 60, 15);
  QJZSL_draw_set_colour(0x404080);
  GR_Draw_Button(10, 130, 70, 160, true);
  GR_Draw_Button(80, 130, 140, 160, false);
  GR_Draw_Line_Width_Ext(160, 130, 240, 170, 6, 0xFF0000, 0x0000FF);
  GR_Draw_Healthbar(10, 180, 120, 200, 60, 0x202020, 0x0000FF, 0x00FFFF, 0x00FF00, 0, true, true);
  GR_Draw_Rectangle_Ext(140, 180, 240, 240, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, false);
  QJZSL_draw_set_colour(0xFFFFFF);
  GR_Draw_Line(10, 220, 120, 250);
  QJZSL_draw_point_ext(5, 250, 0xFF00FF);
  EXPECT_TRUE(MatchesGolden(Frame(), "shapes_outlines_fills"));
}

// GR_Draw_Clear takes alpha from the colour word, and Clear_Alpha from its float. In memory the
// bytes read back low byte first.
TEST_F(ShapeDrawGL, ClearsAreOpaqueOrCarryTheirAlpha) {
  QJZSL_draw_rectangle(0, 0, 10, 10, false);  // pending: the clear flushes it first
  GR_Draw_Clear(0xFF336699u);
  EXPECT_EQ(ReadFramebufferRgba(0, 0, 0, 1, 1).Pixel(0, 0), (std::array<uint8_t, 4>{0x99, 0x66, 0x33, 0xFF}));
  GR_Draw_Clear_Alpha(0x336699u, 0.0f);
  EXPECT_EQ(ReadFramebufferRgba(0, 0, 0, 1, 1).Pixel(0, 0), (std::array<uint8_t, 4>{0x99, 0x66, 0x33, 0}));
}

// The second corner is moved by +1 in either order: 10 becomes 11 (11.01 after the nudge), and 0
// becomes 1. Each call is its own fan, so two calls make two draws.
TEST_F(ShapeDrawGL, TheExtRectangleExtendsItsSecondCorner) {
  Draws draws;
  GR_Draw_Rectangle_Ext(0, 0, 10, 10, 1, 2, 3, 4, false);
  GR_Draw_Rectangle_Ext(10, 10, 0, 0, 1, 2, 3, 4, false);
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 2u);  // fans: one draw each
  EXPECT_EQ(draws.VertexCount(0), 5);
  EXPECT_FLOAT_EQ(draws.At(0, 0).x, 0.0f);
  EXPECT_FLOAT_EQ(draws.At(0, 2).x, 11.01f);
  EXPECT_FLOAT_EQ(draws.At(0, 2).y, 11.01f);
  // The vertex colours carry the opaque alpha byte above the colours given.
  EXPECT_EQ(draws.At(0, 1).colour, 0xFF000002u);
  EXPECT_EQ(draws.At(0, 4).colour, 0xFF000001u);
  EXPECT_FLOAT_EQ(draws.At(1, 0).x, 1.0f);
  EXPECT_FLOAT_EQ(draws.At(1, 2).x, 10.01f);
  EXPECT_FLOAT_EQ(draws.At(1, 2).y, 10.01f);
}

// Zero-length wide lines and arrows, and an arrow with a NaN coordinate, queue nothing and open no
// batch, so g_LastPrimType stays -1.
TEST_F(ShapeDrawGL, ZeroLengthWideLinesAndArrowsAddNothing) {
  GR_Draw_Line_Width(5, 5, 5, 5, 4);
  GR_Draw_Line_Width_Ext(5, 5, 5, 5, 4, 0, 0);
  GR_Draw_Arrow(5, 5, 5, 5, 10);
  GR_Draw_Arrow(NAN, 5, 5, 5, 10);
  EXPECT_EQ(g_CurrentVertexCount, 0);
  EXPECT_EQ(g_LastPrimType, -1);
  Draws draws(16);
  // A width of 4 puts the quad's long edges 2 either side of the line. With the 0.01 nudge the y
  // values are 2.01 and -2 + 0.01 = -1.99.
  GR_Draw_Line_Width(0, 0, 10, 0, 4);
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 1u);
  SVertexColour v[4];
  // Copies the first four vertices raw out of the recorded vertex data.
  std::memcpy(v, draws.vertices[0].data(), sizeof v);
  EXPECT_FLOAT_EQ(v[0].y, 2.01f);
  EXPECT_FLOAT_EQ(v[1].x, 10.01f);
  EXPECT_FLOAT_EQ(v[2].y, -1.99f);
}

// Radii of 100 are larger than the box, so they are cut to half of it. The fan is a centre, 8 + 4
// arc points and a closing repeat of the first, 14 in all.
TEST_F(ShapeDrawGL, ARoundedRectangleRadiusIsCappedAtTheBox) {
  GR_Draw_Circle_Precision(8);
  Draws draws;
  GR_Draw_RoundRect(0, 0, 20, 10, 100, 100, false);
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 1u);
  ASSERT_EQ(draws.VertexCount(0), 8 + 6);
  // W = H-free: the box is 20.01 x 10.01, so every arc has radii 10.005 x 5.005 about the centre.
  const float cx = 10.005f, cy = 5.005f;
  EXPECT_FLOAT_EQ(draws.At(0, 0).x, cx);
  EXPECT_FLOAT_EQ(draws.At(0, 1).x, cx + 10.005f);
  EXPECT_FLOAT_EQ(draws.At(0, 1).y, cy);
  EXPECT_FLOAT_EQ(draws.At(0, 3).y, cy + 5.005f);  // entry k: straight down
  EXPECT_EQ(draws.At(0, 13).x, draws.At(0, 1).x);   // closed
  EXPECT_EQ(draws.At(0, 1).u, 0.0f);
}

// Bevels and face go in one batch of 12 vertices. The face is inset 2 from the top-left and 1 from
// the bottom-right (20 to 19, 10 to 9), in the draw colour at full alpha.
TEST_F(ShapeDrawGL, TheButtonFaceIsInsetOverLightAndDarkBevels) {
  Draws draws;
  QJZSL_draw_set_colour(0x0000FF);
  GR_Draw_Button(0, 0, 20, 10, true);
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 1u);
  ASSERT_EQ(draws.VertexCount(0), 12);
  EXPECT_EQ(draws.At(0, 0).colour, 0xFFFFFFFFu);  // light bevel first when up
  EXPECT_EQ(draws.At(0, 3).colour, 0xFF808080u);
  EXPECT_FLOAT_EQ(draws.At(0, 1).x, 20.01f);
  const SVertex tl = draws.At(0, 6), br = draws.At(0, 8);
  EXPECT_EQ(tl.x, 2.0f);
  EXPECT_EQ(tl.y, 2.0f);
  EXPECT_EQ(br.x, 19.0f);
  EXPECT_EQ(br.y, 9.0f);
  EXPECT_EQ(tl.colour, 0xFF0000FFu);
}

// The amount is clamped to 0 to 100. At 0 only the background and its border draw. Border and
// background add one draw each when their flags are set.
TEST_F(ShapeDrawGL, HealthBarsClampTheirAmountAndShrinkOneEdge) {
  QJZSL_draw_set_alpha(1.0f);
  const uint32_t back = 0x111111, lo = 0x0000FF, mid = 0x00FFFF, hi = 0x00FF00;
  {
    Draws draws;
    GR_Draw_Healthbar(0, 0, 100, 10, 0, back, lo, mid, hi, 0, true, true);
    Graphics::Flush();
    ASSERT_EQ(draws.Count(), 2u);  // background and its border only
    EXPECT_EQ(draws.At(0, 0).colour, 0xFF111111u);
    EXPECT_EQ(draws.At(1, 0).colour, 0xFF000000u);
  }
  {
    Draws draws;
    // 150 is clamped to 100. The bar spans the box with the far edge +1 and nudged (101.01) and
    // takes the high colour, while 75 merges the middle and high colours half-way.
    GR_Draw_Healthbar(0, 0, 100, 10, 150, back, lo, mid, hi, 0, false, false);
    GR_Draw_Healthbar(0, 0, 100, 10, 75, back, lo, mid, hi, 0, false, false);
    Graphics::Flush();
    ASSERT_EQ(draws.Count(), 2u);
    EXPECT_FLOAT_EQ(draws.At(0, 2).x, 101.01f);
    EXPECT_EQ(draws.At(0, 0).colour, 0xFF000000u | hi);
    EXPECT_EQ(draws.At(1, 0).colour, 0xFF000000u | GR_Color_Merge(mid, hi, 0.5f));
  }
  // Each direction pulls one edge half-way: right, left, bottom, top.
  struct Case { int direction; float l, t, r, b; };
  // At amount 50 the moving edge lands at 50, or 51.01 when it is a far edge, which also gets +1
  // and the nudge. Direction 7 falls back to the same result as 0.
  const Case cases[] = {{0, 0, 0, 51.01f, 101.01f}, {1, 50, 0, 101.01f, 101.01f},
                        {2, 0, 0, 101.01f, 51.01f}, {3, 0, 50, 101.01f, 101.01f}, {7, 0, 0, 51.01f, 101.01f}};
  for (const Case& c : cases) {
    Draws draws;
    GR_Draw_Healthbar(0, 0, 100, 100, 50, back, lo, mid, hi, c.direction, false, false);
    Graphics::Flush();
    ASSERT_EQ(draws.Count(), 1u);
    EXPECT_FLOAT_EQ(draws.At(0, 0).x, c.l) << c.direction;
    EXPECT_FLOAT_EQ(draws.At(0, 0).y, c.t) << c.direction;
    EXPECT_FLOAT_EQ(draws.At(0, 2).x, c.r) << c.direction;
    EXPECT_FLOAT_EQ(draws.At(0, 2).y, c.b) << c.direction;
    EXPECT_EQ(draws.At(0, 0).colour, 0xFF000000u | mid) << c.direction;
  }
}

// The vertex count stops at 1001: the 1002nd vertex is dropped, while entry 1000 is kept.
TEST_F(ShapeDrawGL, TheUserPrimitiveDrawsWholePrimitivesAndKeepsItsVertices) {
  GR_Draw_Primitive_Begin(PRIMITIVE_POINT_LIST, -1);
  for (int i = 0; i < 1002; ++i) GR_Draw_Vertex(static_cast<float>(i), 0);
  EXPECT_EQ(g_NumPrims, 1001);
  EXPECT_EQ(prim_v[1000].x, 1000.0f);

  // Only whole primitives draw: 7 list vertices give 2 triangles (6), 5 give 2 lines (4), a strip
  // of 4 draws all 4, and too few vertices or the unknown kind 9 draw nothing.
  struct Case { int kind, given, drawn; };
  const Case cases[] = {{PRIMITIVE_LINE_STRIP, 1, 0}, {PRIMITIVE_TRIANGLE_LIST, 2, 0},
                        {PRIMITIVE_TRIANGLE_LIST, 7, 6}, {PRIMITIVE_LINE_LIST, 5, 4},
                        {PRIMITIVE_TRIANGLE_FAN, 2, 0}, {PRIMITIVE_TRIANGLE_STRIP, 4, 4}, {9, 6, 0}};
  for (const Case& c : cases) {
    Draws draws;
    GR_Draw_Primitive_Begin(c.kind, -1);
    for (int i = 0; i < c.given; ++i) GR_Draw_Vertex_Color(static_cast<float>(i), 1, 0x0000FF, 0.5f);
    GR_Draw_Primitive_End();
    Graphics::Flush();
    if (c.drawn == 0) {
      EXPECT_EQ(draws.Count(), 0u) << c.kind << "/" << c.given;
      continue;
    }
    ASSERT_EQ(draws.Count(), 1u) << c.kind << "/" << c.given;
    EXPECT_EQ(draws.VertexCount(0), c.drawn) << c.kind << "/" << c.given;
    // Colour 0x0000FF at alpha 0.5 gives the byte 127 (0x7F) on top.
    EXPECT_EQ(draws.At(0, 0).colour, 0x7F0000FFu);
  }
  // End keeps the vertices: a second End draws them again.
  GR_Draw_Primitive_Begin(PRIMITIVE_TRIANGLE_STRIP, -1);
  for (int i = 0; i < 4; ++i) GR_Draw_Vertex(static_cast<float>(i), 1);
  GR_Draw_Primitive_End();
  EXPECT_EQ(g_NumPrims, 4);
  Draws again;
  GR_Draw_Primitive_End();
  Graphics::Flush();
  EXPECT_EQ(again.Count(), 1u);
}

// A registered page entry given as a handle resolves to its page. Vertex texture coordinates are
// mapped into the entry's rectangle on that page.
TEST_F(ShapeDrawGL, ThePrimitiveTextureIsASlotAPageEntryOrNothing) {
  const std::vector<uint32_t> pixels(64 * 32, kWhite);
  const int page = GR_Texture_Create_And_Fill(64, 32, pixels.data(), static_cast<int64_t>(pixels.size()) * 4);
  ASSERT_GE(page, 0);
  QJTPageEntry entry{8, 4, 16, 8, 0, 0, 16, 8, 16, 8, static_cast<int16_t>(page)};
  TPE_Register(&entry);
  GR_Draw_Primitive_Begin(PRIMITIVE_TRIANGLE_LIST, TextureHandleOf(&entry));
  EXPECT_EQ(g_pPrimTPE, &entry);
  EXPECT_EQ(g_PrimTexture, page);
  GR_Draw_Vertex_Texture(0, 0, 0.5f, 1.0f);
  GR_Draw_Vertex_Texture_Color(0, 0, 1.0f, 0.0f, 0xFF, 1.0f);
  GR_Draw_Vertex(0, 0);
  // u = (8 + 16 * 0.5) / 64 and v = (4 + 8 * 1) / 32, taking the entry's origin and size over the
  // 64 x 32 page.
  EXPECT_FLOAT_EQ(prim_v[0].u, (8.0f + 16.0f * 0.5f) / 64.0f);
  EXPECT_FLOAT_EQ(prim_v[0].v, (4.0f + 8.0f) / 32.0f);
  EXPECT_FLOAT_EQ(prim_v[1].u, 24.0f / 64.0f);
  EXPECT_EQ(prim_v[1].colour, 0xFF0000FFu);
  // A vertex given without texture coordinates gets u 0.
  EXPECT_EQ(prim_v[2].u, 0.0f);
  GR_Draw_Primitive_End();
  EXPECT_EQ(g_pLastTexture, GR_Texture_Get_Surface(page));
  TPE_Unregister(&entry);

  // A plain texture slot number sets no page entry, and coordinates pass through unchanged.
  GR_Draw_Primitive_Begin(PRIMITIVE_TRIANGLE_LIST, page);
  EXPECT_EQ(g_pPrimTPE, nullptr);
  GR_Draw_Vertex_Texture(0, 0, 0.5f, 0.25f);
  EXPECT_EQ(prim_v[0].u, 0.5f);  // slots take coordinates unchanged
  // -1 means no texture, so the batch's last texture becomes null.
  GR_Draw_Primitive_Begin(PRIMITIVE_TRIANGLE_LIST, -1);
  for (int i = 0; i < 3; ++i) GR_Draw_Vertex(static_cast<float>(i), 0);
  GR_Draw_Primitive_End();
  EXPECT_EQ(g_pLastTexture, nullptr);
  EXPECT_FALSE(aborterror);

  // A free slot, a stray number and an address that is no live entry are refused, never dereferenced.
  const int64_t bad[] = {page + 40, 0x4001, 0x12345678, TextureHandleOf(&entry)};
  // Each value is refused as a fatal error with the same message and leaves no texture and no
  // entry set. The error state is cleared before each value so that every check stands alone.
  for (const int64_t value : bad) {
    INITIALIZE_Code_Error();
    g_fNoErrorWindow = true;
    GR_Draw_Primitive_Begin(PRIMITIVE_TRIANGLE_LIST, value);
    EXPECT_TRUE(aborterror) << value;
    ASSERT_NE(Display_Error_Message, nullptr);
    EXPECT_NE(std::string(Display_Error_Message->get()).find("Illegal texture supplied."), std::string::npos);
    EXPECT_EQ(g_PrimTexture, -1);
    EXPECT_EQ(g_pPrimTPE, nullptr);
  }
}
}  // namespace
