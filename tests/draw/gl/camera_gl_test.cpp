// Applying a camera sends its view and projection to the renderer: drawing to the window turns clip-space y
// over (the projection's second column negated), drawing into a surface takes the projection unchanged.
#include <gtest/gtest.h>

#include "draw/camera.h"
#include "gfx/display_state.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/graphics_display.h"
#include "gfx/graphics_matrix.h"
#include "support/gl_fixture.h"

namespace {

class CameraGL : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    ASSERT_TRUE(GR_D3D_Init(nullptr, kGLTestWidth, kGLTestHeight, 0));
  }
  void TearDown() override {
    g_RenderTargetActive = 1;
    FINALIZE_Graphics_Display();
    GR_D3D_End();
    GLTest::TearDown();
  }
};

TEST_F(CameraGL, TheProjectionReachesTheRendererTurnedOverOnlyForTheWindow) {
  CCamera camera;
  camera.SetViewX(10);
  camera.SetViewWidth(320);
  camera.SetViewHeight(240);
  camera.SetViewAngle(20);
  camera.SetViewDirty();
  for (int target : {1, -1}) {
    g_RenderTargetActive = target;
    camera.ApplyMatrices();
    qjMatrix view, projection;
    Graphics::GetMatrix(eMatrix_View, view.m);
    Graphics::GetMatrix(eMatrix_Projection, projection.m);
    const qjMatrix own = camera.GetProjMat();
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(view.m[i], camera.GetViewMat().m[i]) << target << " view " << i;
      const float expected = target == 1 && i % 4 == 1 ? -own.m[i] : own.m[i];
      EXPECT_EQ(projection.m[i], expected) << target << " projection " << i;
    }
  }
}

}  // namespace
