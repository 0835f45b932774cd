// Drawing a motion-planning grid on a headless context: nine filled rectangles column by column, the forbidden
// cell red and the others green, and the picture against its golden.
#include <gtest/gtest.h>

#include <algorithm>

#include "gameplay/gameplay_lifecycle.h"
#include "gameplay/mp_grid.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/gl/batch_gl_fixture.h"
#include "gfx/graphics_display.h"
#include "gfx/render_setters.h"
#include "support/gl_readback.h"
#include "support/golden_image.h"

namespace {

class GridDrawGL : public BatchGLTest {
 protected:
  void SetUp() override {
    BatchGLTest::SetUp();
    PrepareShapeDrawing();
    GR_Depth = 0.0f;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    grid = Motion_Grid_Create(0, 0, 3, 3, 32, 32);
    Motion_Grid_AddCell(grid, 1, 0);
  }
  void TearDown() override {
    FINALIZE_Motion_Grid();
    Graphics::ResetVBuffers();
    ForgetSolidWhiteTexture();
    BatchGLTest::TearDown();
  }
  int grid = -1;
};

TEST_F(GridDrawGL, NineFilledCellsColumnByColumn) {
  Draws draws;
  Motion_Grid_Draw(grid);
  Motion_Grid_Draw(grid + 1);  // no grid: nothing
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 9u);  // one filled rectangle a cell
  for (int cell = 0; cell < 9; ++cell) {
    const int x = cell / 3, y = cell % 3;
    float minX = 1e9f, minY = 1e9f;
    ASSERT_GT(draws.VertexCount(cell), 0);
    for (int v = 0; v < draws.VertexCount(cell); ++v) {
      const SVertex vertex = draws.At(cell, v);
      EXPECT_EQ(vertex.colour & 0xFFFFFFu, x == 1 && y == 0 ? 255u : 32768u) << cell;
      minX = std::min(minX, vertex.x);
      minY = std::min(minY, vertex.y);
    }
    EXPECT_EQ(minX, static_cast<float>(x * 32)) << cell;
    EXPECT_EQ(minY, static_cast<float>(y * 32)) << cell;
  }
}

TEST_F(GridDrawGL, Picture) {
  Motion_Grid_Draw(grid);
  Graphics::Flush();
  EXPECT_TRUE(MatchesGolden(ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight), "mp_grid_draw"));
}

}  // namespace
