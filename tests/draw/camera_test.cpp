// Cameras: the derived matrices and the 2D flag, the 2D and 3D builds, applying to the renderer's view area,
// following an instance and running the camera's scripts.
#include "draw/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "camera_scripts.h"
#include "draw/camera_manager.h"
#include "gfx/render_region.h"
#include "runner/event/event_context.h"
#include "support/instance_world.h"

namespace {

// Identity with x and y scaled by sx and sy.
qjMatrix Scaled(float sx, float sy) {
  qjMatrix m = QJ_IDENTITY_MATRIX;
  m.m[0] = sx;
  m.m[5] = sy;
  return m;
}

// Setting either matrix recomputes the view-projection product and all three inverses.
TEST(Camera, SettingAMatrixRecomputesTheProductAndTheInverses) {
  CCamera camera;
  camera.SetViewMat(Scaled(2, 4));
  camera.SetProjMat(Scaled(0.5f, 0.5f));
  // The product of the diagonals: 2 × 0.5 = 1 and 4 × 0.5 = 2.
  EXPECT_FLOAT_EQ(camera.GetViewProjMat().m[0], 1.0f);
  EXPECT_FLOAT_EQ(camera.GetViewProjMat().m[5], 2.0f);
  // Inverses of the diagonals: 1 / 4 = 0.25 in the view and 1 / 0.5 = 2 in the projection.
  EXPECT_FLOAT_EQ(camera.GetInvViewMat().m[5], 0.25f);
  EXPECT_FLOAT_EQ(camera.GetInvProjMat().m[0], 2.0f);
  EXPECT_FLOAT_EQ(camera.GetInvViewProjMat().m[5], 0.5f);
  // A singular matrix keeps its copy as the inverse.
  camera.SetViewMat(Scaled(0, 3));
  // An x scale of 0 is singular, so the inverse view matrix stays a copy of (0, 3).
  EXPECT_FLOAT_EQ(camera.GetInvViewMat().m[0], 0.0f);
  EXPECT_FLOAT_EQ(camera.GetInvViewMat().m[5], 3.0f);
  // The product is also singular, so its inverse stays a copy with 3 × 0.5 = 1.5.
  EXPECT_FLOAT_EQ(camera.GetInvViewProjMat().m[5], 1.5f);
}

// Any nonzero value in projection entries 1, 2, 4, 6, 8, 9 or 11, or in view entries 2 or 6,
// clears the 2D flag. Entries 3, 12 and view entries 1 and 8 do not. A NaN leaves the flag set.
TEST(Camera, The2DFlagFollowsTheShearAndPerspectiveElements) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    bool projection;
    int element;
    float value;
    bool is2D;
  } const cases[] = {
      {true, 1, 0.5f, false}, {true, 2, 0.5f, false}, {true, 4, 0.5f, false},  {true, 6, 0.5f, false},
      {true, 8, 0.5f, false}, {true, 9, 0.5f, false}, {true, 11, 0.5f, false}, {true, 3, 0.5f, true},
      {true, 12, 7.0f, true}, {true, 11, nan, true},  {false, 2, 0.5f, false}, {false, 6, 0.5f, false},
      {false, 1, 0.5f, true}, {false, 8, 0.5f, true}, {false, 6, nan, true},
  };
  for (const Case& c : cases) {
    CCamera camera;
    qjMatrix m = QJ_IDENTITY_MATRIX;
    m.m[c.element] = c.value;
    if (c.projection)
      camera.SetProjMat(m);
    else
      camera.SetViewMat(m);
    EXPECT_EQ(camera.Is2D(), c.is2D) << (c.projection ? "projection " : "view ") << c.element;
  }
}

// The 2D build centres the eye on the given point, turns the up axis by the angle (90 turns it to
// (-1, 0, 0)), looks along +z and uses an orthographic projection of the view's width.
TEST(Camera, A2DBuildLooksAtTheCentreTurnedByTheAngle) {
  CCamera camera;
  camera.SetViewWidth(320);
  camera.SetViewHeight(240);
  camera.SetViewAngle(90);
  camera.SetViewDirty();
  camera.Build2DView(100, 50);
  EXPECT_FALSE(camera.IsViewDirty());
  EXPECT_TRUE(camera.Is2D());
  EXPECT_TRUE(camera.IsOrthoProj());
  const qjVector3 up = camera.GetCamUp(), eye = camera.GetCamPos(), dir = camera.GetCamDir();
  EXPECT_NEAR(up.x, -1.0f, 1e-6);
  EXPECT_NEAR(up.y, 0.0f, 1e-6);
  EXPECT_NEAR(up.z, 0.0f, 1e-6);
  EXPECT_NEAR(eye.x, 100.0f, 1e-3);
  EXPECT_NEAR(eye.y, 50.0f, 1e-3);
  EXPECT_NEAR(eye.z, -16000.0f, 1e-2);
  EXPECT_NEAR(dir.z, 1.0f, 1e-6);
  EXPECT_FLOAT_EQ(camera.GetProjMat().m[0], 2.0f / 320.0f);
}

// The 3D build puts the eye one view width in front of the centre: z = -400 for a width of 400.
TEST(Camera, A3DBuildSeesTheRectangleFromOneWidthAway) {
  CCamera camera;
  camera.SetViewWidth(400);
  camera.SetViewHeight(300);
  camera.Build3DView(200, 150);
  EXPECT_FALSE(camera.IsOrthoProj());
  EXPECT_FALSE(camera.Is2D());
  EXPECT_NEAR(camera.GetCamPos().z, -400.0f, 1e-3);
  // The rectangle's corner (0, 0) at z = 0 reaches the corner of clip space, y turned over: the point
  // (0, 0, 0, 1) times the view-projection is its translation row.
  const qjMatrix vp = camera.GetViewProjMat();
  EXPECT_NEAR(vp.m[12] / vp.m[15], -1.0f, 1e-4);
  EXPECT_NEAR(vp.m[13] / vp.m[15], 1.0f, 1e-4);
}

// ApplyMatrices rebuilds a dirty view, then sets the view area from the inverse view-projection.
TEST(Camera, ApplyingSetsTheViewAreaFromTheInverseViewProjection) {
  InstanceWorld world;
  world.m_room.m_width = 900;
  world.m_room.m_height = 700;
  struct Case {
    float x, y, w, h, angle;
    float areaAngle;  // the view angle turned the other way: 360 - angle
  } const cases[] = {{10, 20, 320, 240, 0, 0}, {0, 0, 320, 240, 90, 270}, {50, 60, 200, 100, 30, 330}};
  for (const Case& c : cases) {
    CCamera camera;
    camera.SetViewX(c.x);
    camera.SetViewY(c.y);
    camera.SetViewWidth(c.w);
    camera.SetViewHeight(c.h);
    camera.SetViewAngle(c.angle);
    camera.SetViewDirty();
    camera.ApplyMatrices();
    EXPECT_FALSE(camera.IsViewDirty());
    EXPECT_NEAR(g_ViewAreaX, c.x, 1e-2) << c.angle;
    EXPECT_NEAR(g_ViewAreaY, c.y, 1e-2) << c.angle;
    EXPECT_NEAR(g_ViewAreaW, c.w, 1e-2) << c.angle;
    EXPECT_NEAR(g_ViewAreaH, c.h, 1e-2) << c.angle;
    EXPECT_NEAR(g_ViewAreaA, c.areaAngle, 1e-3) << c.angle;
  }
  // A perspective camera shows the whole running room.
  CCamera perspective;
  perspective.SetViewWidth(320);
  perspective.SetViewHeight(240);
  perspective.Build3DView(160, 120);
  perspective.ApplyMatrices();
  EXPECT_EQ(g_ViewAreaW, 900.0f);
  EXPECT_EQ(g_ViewAreaH, 700.0f);
  EXPECT_EQ(g_ViewAreaX, 0.0f);
  EXPECT_EQ(g_ViewAreaA, 0.0f);
}

// A camera never built has all-zero matrices, so applying it gives a zero area and leaves the
// matrices as they are.
TEST(Camera, ANewCameraAppliedAtOnceShowsNothingAndRebuildsNothing) {
  CCamera camera;
  g_ViewAreaW = g_ViewAreaH = 5.0f;
  camera.ApplyMatrices();
  EXPECT_EQ(g_ViewAreaW, 0.0f);
  EXPECT_EQ(g_ViewAreaH, 0.0f);
  EXPECT_EQ(g_ViewAreaA, 0.0f) << "an all-zero matrix has no up axis to measure";
  EXPECT_EQ(camera.GetViewProjMat().m[0], 0.0f) << "still the all-zero product of creation";
  EXPECT_EQ(camera.GetViewMat().m[14], 0.0f);
}

// Once a perspective projection is set, a dirty rebuild stays 3D: the eye is at z = -width = -320
// and x = 100 + 320 / 2 = 260.
TEST(Camera, AScriptSetPerspectiveKeepsRebuildingIn3D) {
  CCamera camera;
  camera.SetViewWidth(320);
  camera.SetViewHeight(240);
  qjMatrix perspective;
  qjMatrix::PerspectiveLH(perspective, 1, 1, 1, 100);
  camera.SetProjMat(perspective);
  camera.SetViewX(100);
  camera.SetViewDirty();
  camera.ApplyMatrices();
  EXPECT_FALSE(camera.IsOrthoProj());
  EXPECT_NEAR(camera.GetCamPos().z, -320.0f, 1e-3);
  EXPECT_NEAR(camera.GetCamPos().x, 260.0f, 1e-3);
  EXPECT_FLOAT_EQ(camera.GetProjMat().m[5], -320.0f / 240.0f * 2.0f) << "PerspectiveLH(1, -h / w)";
}

// Following: room 1000 x 1000 (unless given), the instance at (x, 100), the view 240 high at y 0.
TEST(Camera, FollowKeepsTheBorderClampsToTheRoomAndLimitsTheSpeed) {
  // Worked cases. A border of 100 against a width of 150 centres the view: 500 - 75 = 425. The
  // right border sits at 320 - 32 = 288, so the instance at 305.7 is 17.7 past it, which moves the
  // view by 17. Speed 4 caps the move at 4, and speed 0 stops it. On the left, 400 - 32 = 368, or
  // 500 - 10 = 490 at speed 10. At the room edge the view stops at 1000 - 320 = 680, and a view
  // wider than the room gets 200 - 320 = -120.
  struct Case {
    const char* what;
    int roomWidth;
    float instanceX, border, viewX, viewWidth, speed;
    float expected;
  } const cases[] = {
      {"border fills the view: centred", 1000, 500, 100, 0, 150, -1, 425},
      {"past the right border, no limit", 1000, 305.7f, 32, 0, 320, -1, 17},
      {"past the right border, speed 4", 1000, 305.7f, 32, 0, 320, 4, 4},
      {"speed 0 stays", 1000, 305.7f, 32, 0, 320, 0, 0},
      {"past the left border", 1000, 400, 32, 500, 320, -1, 368},
      {"past the left border, speed 10", 1000, 400, 32, 500, 320, 10, 490},
      {"inside: no move", 1000, 150, 32, 0, 320, -1, 0},
      {"clamped at the room's right edge", 1000, 990, 32, 600, 320, -1, 680},
      {"view wider than the room", 200, 100, 32, 0, 320, -1, -120},
  };
  for (const Case& c : cases) {
    InstanceWorld world;
    world.m_room.m_width = c.roomWidth;
    world.m_room.m_height = 1000;
    CInstance* inst = world.Make(100001, world.Object(0, "obj"));
    inst->i_x = c.instanceX;
    inst->i_y = 100;
    CCamera camera;
    camera.SetViewX(c.viewX);
    camera.SetViewWidth(c.viewWidth);
    camera.SetViewHeight(240);
    camera.SetViewBorderX(c.border);
    camera.SetViewBorderY(32);
    camera.SetViewSpeedX(c.speed);
    camera.SetViewSpeedY(-1);
    camera.SetTargetInstance(100001);
    camera.CameraUpdate();
    EXPECT_FLOAT_EQ(camera.GetViewX(), c.expected) << c.what;
    EXPECT_FLOAT_EQ(camera.GetViewY(), 0.0f) << c.what;
    // The eye x equals view x plus half the width, so a view that moved was rebuilt.
    EXPECT_NEAR(camera.GetCamPos().x, c.expected + c.viewWidth / 2, 1e-3) << c.what << ": rebuilt";
  }
}

// Below the instance ids a target is an object index, which follows that object's first live
// instance. Marked or deactivated instances, unknown ids, objects with no instances and -1 follow
// nothing.
TEST(Camera, FollowFindsTheInstanceByIdOrTheFirstLiveOneOfTheObject) {
  InstanceWorld world;
  world.m_room.m_width = world.m_room.m_height = 2000;
  CObjectTW* object = world.Object(3, "obj");
  CInstance* dead = world.Make(100001, object);
  CInstance* off = world.Make(100002, object, false);
  CInstance* live = world.Make(100003, object);
  dead->m_InstFlags |= INSTANCE_FLAG_MARKED;
  off->m_InstFlags |= INSTANCE_FLAG_DEACTIVATED;
  dead->i_x = 1000;
  off->i_x = 1200;
  live->i_x = 800;
  struct Case {
    int target;
    // With a width of 100 and a border of 50 the view centres on the instance: 800 - 50 = 750.
    float expected;  // view x; 0 when nothing is followed
  } const cases[] = {{3, 800 - 50}, {100003, 800 - 50}, {100001, 0}, {100002, 0}, {100009, 0}, {4, 0},
                     {-1, 0}};
  for (const Case& c : cases) {
    CCamera camera;
    camera.SetViewWidth(100);
    camera.SetViewHeight(100);
    camera.SetViewBorderX(50);
    camera.SetViewSpeedX(-1);
    camera.SetViewSpeedY(-1);
    camera.SetTargetInstance(c.target);
    camera.CameraUpdate();
    EXPECT_FLOAT_EQ(camera.GetViewX(), c.expected) << c.target;
  }
}

TEST_F(CameraScripts, ScriptsRunWithTheCameraAsTheCurrentObject) {
  CCamera camera;
  camera.SetID(7);
  camera.SetBeginScript(0);
  camera.SetEndScript(1);
  Current_Object = 55;
  // No script instance and no collector: nothing runs.
  camera.Begin();
  EXPECT_EQ(Calls(), 0);
  // The script instance must exist before Begin and End run anything.
  g_CM.m_pScriptInstance = new CInstance(0.0f, 0.0f, 0, -1, false);
  camera.Begin();
  camera.End();
  // Script -1 runs nothing, so only Begin's and End's scripts count.
  camera.ExecuteScript(-1);
  ASSERT_EQ(Calls(), 2);
  EXPECT_EQ(s_runs[0].script, 0);
  EXPECT_EQ(s_runs[1].script, 1);
  // While a script runs, the current object is the camera's id, 7; the earlier value 55 comes back
  // afterwards.
  EXPECT_EQ(s_runs[0].currentObject, 7);
  EXPECT_EQ(s_runs[0].self, g_CM.m_pScriptInstance);
  EXPECT_EQ(s_runs[0].other, g_CM.m_pScriptInstance);
  EXPECT_EQ(Current_Object, 55) << "restored";
  // With the collector on, the global object is self and other.
  g_fJSGarbageCollection = true;
  camera.Begin();
  ASSERT_EQ(Calls(), 3);
  EXPECT_EQ(s_runs[2].self, GlobalInstance());
}

// An update script runs in place of following, so the target does not move the view until the
// script is cleared.
TEST_F(CameraScripts, AnUpdateScriptReplacesTheFollow) {
  InstanceWorld world;
  world.m_room.m_width = world.m_room.m_height = 1000;
  world.Make(100001, world.Object(0, "obj"))->i_x = 600;
  g_CM.m_pScriptInstance = new CInstance(0.0f, 0.0f, 0, -1, false);
  CCamera camera;
  camera.SetViewWidth(100);
  camera.SetViewHeight(100);
  camera.SetViewSpeedX(-1);
  camera.SetTargetInstance(100001);
  camera.SetUpdateScript(1);
  camera.CameraUpdate();
  ASSERT_EQ(Calls(), 1);
  EXPECT_EQ(s_runs[0].script, 1);
  EXPECT_EQ(camera.GetViewX(), 0.0f) << "the target is ignored";
  camera.SetUpdateScript(-1);
  camera.CameraUpdate();
  // Without the script the view moves until its right edge meets the instance: 600 - 100 = 500.
  EXPECT_EQ(camera.GetViewX(), 500.0f) << "the right edge on the instance";
}

}  // namespace
