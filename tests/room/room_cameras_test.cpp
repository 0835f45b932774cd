// The default camera and the cache of 2D cameras keyed by view rectangle and angle.
#include <gtest/gtest.h>

#include "code/math_epsilon.h"
#include "draw/camera.h"
#include "draw/camera_manager.h"
#include "gfx/graphics_perf.h"
#include "room/room_cameras.h"
#include "support/shared_state.h"

namespace {

// Each test starts and ends with the shared state reset, the camera cache empty and the frame
// counter at 0. Only SetUp creates the default camera.
class RoomCameras : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    CameraCache_Clear();
    GraphicsPerf::ms_frameCount = 0;
    g_CM.CreateDefaultCamera();
  }
  void TearDown() override {
    ResetSharedState();
    CameraCache_Clear();
    GraphicsPerf::ms_frameCount = 0;
  }
  // The number of cache slots that hold a camera.
  static int Used() {
    int used = 0;
    for (int i = 0; i < CAMERA_CACHE_SIZE; ++i) used += CameraCache_Slot(i) != nullptr;
    return used;
  }
};

TEST_F(RoomCameras, TheSameRectangleUsesOneSlot) {
  ASSERT_NE(g_DefaultCameraID, -1);
  CCamera* camera = g_CM.GetCamera(g_DefaultCameraID);
  // Updating the default camera with a 640 x 480 rectangle also makes it the active camera.
  UpdateDefaultCamera(0, 0, 640, 480, 0);
  EXPECT_EQ(g_CM.GetActiveCamera(), camera);
  EXPECT_EQ(camera->GetViewWidth(), 640.0f);
  // The view looks at the rectangle's centre from 16000 in front.
  EXPECT_FLOAT_EQ(camera->GetViewMat().m[12], -320.0f);
  EXPECT_FLOAT_EQ(camera->GetViewMat().m[14], 16000.0f);
  // The orthographic projection scales x by 2 / view width.
  EXPECT_FLOAT_EQ(camera->GetProjMat().m[0], 2.0f / 640.0f);
  GraphicsPerf::ms_frameCount = 3;
  CCamera other;
  // An x of 1e-11 matches the cached 640 x 480 rectangle, so slot 0 is reused and its stamp
  // becomes the current frame, 3.
  UpdateCamera(static_cast<float>(1e-11), 0, 640, 480, 0, &other);  // within the math epsilon
  EXPECT_EQ(Used(), 1);
  EXPECT_EQ(CameraCache_Stamp(0), 3);
  EXPECT_FLOAT_EQ(other.GetViewMat().m[12], -320.0f);
  UpdateCamera(0, 0, 320, 240, 0, &other);
  EXPECT_EQ(Used(), 2);
  // With no camera to update no slot is taken.
  UpdateCamera(0, 0, 320, 240, 0, nullptr);  // nothing
  EXPECT_EQ(Used(), 2);
}

TEST_F(RoomCameras, AFullCacheReplacesTheOldestLowestIndexFirst) {
  CCamera camera;
  for (int i = 0; i < CAMERA_CACHE_SIZE; ++i) {
    GraphicsPerf::ms_frameCount = i < 8 ? 5 : 2;  // slots 8-15 are the oldest
    UpdateCamera(static_cast<float>(i), 0, 100, 100, 0, &camera);
  }
  EXPECT_EQ(Used(), CAMERA_CACHE_SIZE);
  GraphicsPerf::ms_frameCount = 9;
  // All 16 slots are full. Slots 8 to 15 share the oldest stamp 2, so slot 8 is replaced first and
  // stamped 9. The next new rectangle then takes slot 9. Slot 0, stamped 5, keeps its view x of 0.
  UpdateCamera(100, 0, 100, 100, 0, &camera);
  EXPECT_EQ(CameraCache_Slot(8)->GetViewX(), 100.0f);
  EXPECT_EQ(CameraCache_Stamp(8), 9);
  UpdateCamera(101, 0, 100, 100, 0, &camera);
  EXPECT_EQ(CameraCache_Slot(9)->GetViewX(), 101.0f);
  EXPECT_EQ(CameraCache_Slot(0)->GetViewX(), 0.0f);
}

}  // namespace
