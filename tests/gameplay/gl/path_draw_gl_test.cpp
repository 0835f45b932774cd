// CPath::Draw on a headless context: the line strip's vertices (count, positions, depth, colour) and two
// pictures against their goldens.
#include <gtest/gtest.h>

#include <cstring>

#include "gameplay/path.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/gl/batch_gl_fixture.h"
#include "gfx/graphics_display.h"
#include "gfx/render_setters.h"
#include "support/gl_readback.h"
#include "support/golden_image.h"

namespace {

class PathDrawGL : public BatchGLTest {
 protected:
  void SetUp() override {
    BatchGLTest::SetUp();
    PrepareShapeDrawing();
    GR_Depth = 0.0f;
    Draw_Color = 0xFFFFFFFFu;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  void TearDown() override {
    Graphics::ResetVBuffers();
    ForgetSolidWhiteTexture();
    BatchGLTest::TearDown();
  }
  static SVertexColour Vertex(const Draws& draws, size_t draw, int i) {
    SVertexColour v;
    std::memcpy(&v, draws.vertices[draw].data() + static_cast<size_t>(i) * sizeof v, sizeof v);
    return v;
  }
  static RgbaImage Frame() {
    Graphics::Flush();
    return ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight);
  }
};

TEST_F(PathDrawGL, AStripOfAPointPerFourUnitsThatNeverReachesTheEnd) {
  CPath path;  // length 100
  path.SetClosed(false);
  path.AddPoint(20, 30, 100);
  path.AddPoint(120, 30, 100);
  GR_Depth = 7.0f;
  Draw_Color = 0xFF00FF00u;
  {
  Draws draws(16);
  path.Draw(0, 0, true);
  path.SetClosed(true);  // there and back: length 200, N = 50, one more vertex
  path.Draw(0, 0, true);
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 2u);
  EXPECT_EQ(draws.VertexCount(0), 25);
  EXPECT_EQ(draws.VertexCount(1), 51);
  const SVertexColour last = Vertex(draws, 0, 24);
  EXPECT_FLOAT_EQ(last.x, 20.0f + 100.0f * 24.0f / 25.0f);
  EXPECT_EQ(last.y, 30.0f);
  EXPECT_EQ(last.z, 7.0f);
  EXPECT_EQ(last.colour, 0xFF00FF00u);
  // The closed strip's last vertex is at 50/51 of the way: on the way back, short of the start.
  EXPECT_NEAR(Vertex(draws, 1, 50).x, 20.0f + 200.0f / 51.0f, 1e-3f);
  }  // one recorder at a time

  // Length 10 gives N = 2 (2.5 ties to even), length 6 gives 2 (1.5 ties to even), length 1.9 nothing.
  const struct {
    float length;
    int vertices;
  } cases[] = {{10, 2}, {6, 2}, {14, 4}, {1.9f, 0}};
  for (const auto& c : cases) {
    CPath line;
    line.SetClosed(false);
    line.AddPoint(0, 0, 100);
    line.AddPoint(c.length, 0, 100);
    Draws counted(16);
    line.Draw(0, 0, true);
    Graphics::Flush();
    if (c.vertices == 0) {
      EXPECT_EQ(counted.Count(), 0u) << c.length;
    } else {
      ASSERT_EQ(counted.Count(), 1u) << c.length;
      EXPECT_EQ(counted.VertexCount(0), c.vertices) << c.length;
    }
  }
  CPath empty;
  Draws none(16);
  empty.Draw(5, 5, false);
  Graphics::Flush();
  EXPECT_EQ(none.Count(), 0u);
}

TEST_F(PathDrawGL, OpenSmoothPath) {
  CPath path;
  path.SetClosed(false);
  path.SetKind(1);
  path.SetPrecision(6);
  for (const auto& [x, y] : {std::pair{20.0f, 230.0f}, {60.0f, 30.0f}, {128.0f, 200.0f}, {200.0f, 20.0f},
                             {236.0f, 236.0f}})
    path.AddPoint(x, y, 100);
  Draw_Color = 0xFF40C0FFu;  // orange (red in the low byte)
  path.Draw(0, 0, true);
  EXPECT_TRUE(MatchesGolden(Frame(), "path_open_smooth"));
}

TEST_F(PathDrawGL, ClosedStraightPathDrawnRelative) {
  CPath path;  // closed by default: a triangle
  path.AddPoint(-20, 0, 100);
  path.AddPoint(60, 40, 100);
  path.AddPoint(0, 90, 100);
  Draw_Color = 0xFFFFFFFFu;
  path.Draw(40, 20, true);  // absolute: moved by (40, 20), the start at (20, 20)
  Draw_Color = 0xFF00FF00u;
  path.Draw(140, 140, false);  // relative: the start (-20, 0) lands on (140, 140)
  EXPECT_TRUE(MatchesGolden(Frame(), "path_closed_straight_relative"));
}

}  // namespace
