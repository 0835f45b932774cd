// The physics debug views drawn on a headless context with the ordinary drawing functions: the world's view
// (shapes, joints, centres of mass) and physics_draw_debug of each instance, against their goldens. The scene:
// a static box, a box joined to it by a revolute joint, and a circle whose shape sits off its body origin,
// joined to the box by a distance joint.
#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <gtest/gtest.h>

#include "gfx/gfx_lifecycle.h"
#include "gfx/gl/batch_gl_fixture.h"
#include "gfx/graphics_display.h"
#include "gfx/render_setters.h"
#include "gfx/shape_draw.h"
#include "physics/physics_debug_render.h"
#include "physics/physics_object.h"
#include "physics/physics_scene.h"
#include "runner/hooks/physics_debug_drawing.h"
#include "support/gl_readback.h"
#include "support/golden_image.h"

namespace {

class PhysicsDebugGL : public BatchGLTest, protected PhysicsScene {
 protected:
  void SetUp() override {
    BatchGLTest::SetUp();
    PrepareShapeDrawing();
    GR_Draw_Circle_Precision(24);  // fills the circle tables
    saved_ = g_PhysicsDebugDrawing;
    INITIALIZE_Physics_DebugDrawing();
    GR_Depth = 0.0f;
    QJZSL_draw_set_alpha(1.0f);
    QJZSL_draw_set_colour(0xFFFFFF);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Open(0.05f);  // 20 pixels a metre
    BuildScene();
  }
  void TearDown() override {
    Close();
    g_PhysicsDebugDrawing = saved_;
    Graphics::ResetVBuffers();
    ForgetSolidWhiteTexture();
    BatchGLTest::TearDown();
  }

  void BuildScene() {
    ground = Instance(128, 224, 1);
    box = Instance(64, 120);
    ball = Instance(176, 96);
    CallPhysics(F_PhysicsBindFixture, ground, {double(Box(112, 14, 0)), -1});
    CallPhysics(F_PhysicsBindFixture, box, {double(Box(20, 1)), -1});
    CallPhysics(F_PhysicsBindFixture, ball, {double(Circle(24, 1)), -1});
    // The circle's shape 1.2 metres right and 0.6 metres down of its body origin (24, 12 pixels).
    b2Fixture* circle = ball->m_pPhysicsObject->m_pBody->GetFixtureList();
    static_cast<b2CircleShape*>(circle->GetShape())->m_p.Set(1.2f, 0.6f);
    ball->m_pPhysicsObject->m_pBody->ResetMassData();
    const double g = ground->i_id, b = box->i_id, c = ball->i_id;
    ASSERT_GT(CallPhysics(F_PhysicsCreateRevoluteJoint, ground, {g, b, 64, 170, 0, 0, 0, 0, 0, 0, 0}).result, 0);
    ASSERT_GT(CallPhysics(F_PhysicsCreateDistanceJoint, ground, {b, c, 84, 120, 176, 96, 0}).result, 0);
  }

  static RgbaImage Frame() {
    Graphics::Flush();
    return ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight);
  }

  CInstance* ground = nullptr;
  CInstance* box = nullptr;
  CInstance* ball = nullptr;
  PhysicsDebugDrawing saved_{};
};

TEST_F(PhysicsDebugGL, WorldViewOfShapesJointsAndCentresOfMass) {
  CallPhysics(F_PhysicsDebugRenderAll, nullptr,
              {double(kPhysicsDebugShapes | kPhysicsDebugJoints | kPhysicsDebugCentresOfMass)});
  EXPECT_TRUE(MatchesGolden(Frame(), "physics_debug_world"));
}

TEST_F(PhysicsDebugGL, InstanceViewsInTheirOwnColours) {
  const struct {
    CInstance* inst;
    int colour;
  } views[] = {{ground, 0xFFFFFF}, {box, 0x00FFFF}, {ball, 0xFFFF00}};  // white, yellow, cyan
  for (const auto& v : views) {
    QJZSL_draw_set_colour(v.colour);
    EXPECT_EQ(CallPhysics(F_PhysicsDebugRender, v.inst, {}).out, "");
  }
  EXPECT_TRUE(MatchesGolden(Frame(), "physics_debug_instance"));
}

}  // namespace
