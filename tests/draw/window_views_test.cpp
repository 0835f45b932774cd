// The window views: the letterbox, window to port to room in both data-file generations, room to port, which
// view answers a window point, and the mouse getters over them.
#include "draw/window_views.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <utility>
#include <vector>

#include "draw/camera.h"
#include "draw/camera_manager.h"
#include "draw/views_mouse.h"
#include "gfx/application_surface.h"
#include "gfx/display_state.h"
#include "gfx/full_screen.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/graphics_state.h"
#include "input/mouse_position.h"
#include "room/room.h"
#include "room/room_display.h"
#include "runner/load/game_flags.h"

namespace {

class WindowViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = {g_DeviceWidth,  g_DeviceHeight,   g_ClientWidth,      g_ClientHeight,  g_ApplicationWidth,
              g_ApplicationHeight, g_KeepAspectRatio, g_bUsingAppSurface, g_DisplayScaleX, g_DisplayScaleY,
              g_isVorn,       Run_Room};
    GR_Window_Views_Clear();
    Window(640, 480);
    g_ApplicationWidth = 640;
    g_ApplicationHeight = 480;
    g_KeepAspectRatio = false;
    g_bUsingAppSurface = true;
    g_DisplayScaleX = g_DisplayScaleY = 1.0f;
    g_isVorn = false;
    room_ = std::make_unique<CRoom>();
    Run_Room = room_.get();
  }
  void TearDown() override {
    GR_Window_Views_Clear();
    Run_Room = saved_.room;
    room_.reset();
    for (int id : cameras_) g_CM.DestroyCamera(id);
    g_DeviceWidth = saved_.dw;
    g_DeviceHeight = saved_.dh;
    g_ClientWidth = saved_.cw;
    g_ClientHeight = saved_.ch;
    g_ApplicationWidth = saved_.aw;
    g_ApplicationHeight = saved_.ah;
    g_KeepAspectRatio = saved_.keep;
    g_bUsingAppSurface = saved_.app;
    g_DisplayScaleX = saved_.sx;
    g_DisplayScaleY = saved_.sy;
    g_isVorn = saved_.vorn;
    for (int i = 0; i < IO_MOUSE_DEVICES; ++i) g_MousePosX[i] = g_MousePosY[i] = 0;
  }
  static void Window(int w, int h) {
    g_DeviceWidth = g_ClientWidth = w;
    g_DeviceHeight = g_ClientHeight = h;
  }
  // Room view i visible (optionally drawing into a surface) and window view i defined on it.
  void View(int i, float px, float py, float pw, float ph, float vx, float vy, float vw, float vh, float angle = 0,
            int surface = -1, int camera = -1) {
    CViewTW* rv = room_->m_pViews[i];
    rv->visible = true;
    rv->surface_id = surface;
    GR_Window_View_Define(i, px, py, pw, ph, vx, vy, vw, vh, angle, surface, camera);
  }
  int Camera(float x, float y, float w, float h) {
    CViewTW record;
    record.xview = x;
    record.yview = y;
    record.wview = w;
    record.hview = h;
    const int id = g_CM.CreateCameraFromView(&record)->GetID();
    cameras_.push_back(id);
    return id;
  }

  using Point = std::pair<int, int>;
  // Window point to room point through one view; (INT32_MIN, INT32_MIN) when nothing is converted.
  static Point ToRoom(int view, int wx, int wy) {
    Point p{INT32_MIN, INT32_MIN};
    GR_Window_View_Convert(view, wx, wy, p.first, p.second);
    return p;
  }
  static Point ToPort(int view, float x, float y) {
    Point p;
    GR_Window_View_Convert_World(view, x, y, p.first, p.second);
    return p;
  }

  std::unique_ptr<CRoom> room_;
  std::vector<int> cameras_;
  struct {
    int32_t dw, dh, cw, ch, aw, ah;
    bool keep, app;
    float sx, sy;
    bool vorn;
    CRoom* room;
  } saved_{};
};

TEST_F(WindowViewsTest, LetterboxRectangle) {
  struct Case {
    bool keep, appSurface;
    int w, h;
    int x0, y0, x1, y1;
  } const cases[] = {
      {true, true, 1000, 480, 180, 0, 820, 480},   // wider: bars left and right
      {true, true, 640, 800, 0, 160, 640, 640},    // taller: bars above and below
      {true, true, 640, 480, 0, 0, 640, 480},      // same aspect
      {false, true, 1000, 480, 0, 0, 1000, 480},   // keep-aspect off
      {true, false, 1000, 480, 0, 0, 1000, 480},   // drawing straight into the window
  };
  for (const Case& c : cases) {
    g_KeepAspectRatio = c.keep;
    g_bUsingAppSurface = c.appSurface;
    Window(c.w, c.h);
    int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
    Get_FullScreenOffset(x0, y0, x1, y1);
    EXPECT_EQ(x0, c.x0) << c.w << "x" << c.h;
    EXPECT_EQ(y0, c.y0) << c.w << "x" << c.h;
    EXPECT_EQ(x1, c.x1) << c.w << "x" << c.h;
    EXPECT_EQ(y1, c.y1) << c.w << "x" << c.h;
  }
}

TEST_F(WindowViewsTest, DefineCountsOnceAndStartUpClearsEverything) {
  GR_Window_View_Define(0, 0, 0, 1, 1, 0, 0, 1, 1, 0, -1, -1);
  GR_Window_View_Define(0, 0, 0, 2, 2, 0, 0, 2, 2, 0, -1, -1);
  GR_Window_View_Define(31, 0, 0, 1, 1, 0, 0, 1, 1, 0, -1, -1);
  GR_Window_View_Define(32, 0, 0, 1, 1, 0, 0, 1, 1, 0, -1, -1);
  GR_Window_View_Define(-1, 0, 0, 1, 1, 0, 0, 1, 1, 0, -1, -1);
  EXPECT_EQ(g_WindowViewsCount, 2);
  EXPECT_EQ(g_WindowViews[0].portW, 2.0f);
  GR_Window_View_UnDefine(31);
  GR_Window_View_UnDefine(31);
  EXPECT_EQ(g_WindowViewsCount, 1);
  g_bUsingAppSurface = g_AppSurfaceEnabled = false;
  INITIALIZE_Graphics_Window();
  EXPECT_EQ(g_WindowViewsCount, 0);
  EXPECT_FALSE(g_WindowViews[0].defined);
  EXPECT_TRUE(g_bUsingAppSurface);
  EXPECT_TRUE(g_AppSurfaceEnabled);
}

TEST_F(WindowViewsTest, WhichViewAnswersAWindowPoint) {
  // Surface 640 x 480 shown letterboxed in a 1000 x 480 window: 180 pixels of bar on each side.
  g_KeepAspectRatio = true;
  Window(1000, 480);
  room_->m_width = 1280;
  room_->m_height = 960;
  View(0, 0, 0, 640, 480, 0, 0, 640, 480);
  View(1, 100, 100, 200, 200, 1000, 1000, 400, 400);
  struct Case {
    const char* what;
    int wx, wy;
    int id, rx, ry;
  } const cases[] = {
      {"the bar's inner edge is the port's corner", 180, 0, 0, 0, 0},
      {"left of every port: the lowest view extrapolates", 179, 10, -1, -1, 10},
      {"inside both: the higher index answers", 180 + 150, 150, 1, 1000 + 100, 1000 + 100},
      {"beyond the right bar", 900, 10, -1, 720, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GR_Window_Views_Get_ID(c.wx, c.wy), c.id) << c.what;
    int rx = 0, ry = 0;
    GR_Window_Views_Convert(c.wx, c.wy, rx, ry);
    EXPECT_EQ(rx, c.rx) << c.what;
    EXPECT_EQ(ry, c.ry) << c.what;
  }
  int px = -1, py = -1;
  ASSERT_TRUE(GR_Window_View_Convert(0, 180, 0, px, py));
  EXPECT_EQ(px, 0);
  EXPECT_EQ(py, 0);

  // A view drawing into a surface is never eligible, nor is an entry without a room view.
  room_->m_pViews[1]->surface_id = 3;
  GR_Window_View_Define(8, 0, 0, 640, 480, 5000, 5000, 640, 480, 0, -1, -1);
  EXPECT_EQ(GR_Window_Views_Get_ID(180 + 150, 150), 0);

  // With only surface views the window beside the bars is scaled to the room: 320 * 1280 / 640.
  room_->m_pViews[0]->surface_id = 4;
  EXPECT_EQ(GR_Window_Views_Get_ID(180 + 320, 240), -1);
  g_MousePosX[0] = 180 + 320;
  g_MousePosY[0] = 240;
  EXPECT_EQ(GR_Window_Views_Mouse_Get_X(0), 640);
  EXPECT_EQ(GR_Window_Views_Mouse_Get_Y(0), 480);

  // An invisible room view is not eligible either, and no room at all leaves the raw position.
  room_->m_pViews[0]->surface_id = -1;
  room_->m_pViews[0]->visible = false;
  EXPECT_EQ(GR_Window_Views_Get_ID(180, 0), -1);
  Run_Room = nullptr;
  EXPECT_EQ(GR_Window_Views_Get_ID(180, 0), -1);
  EXPECT_EQ(GR_Window_Views_Mouse_Get_X(0), 180 + 320);
  EXPECT_EQ(GR_Window_Views_Mouse_Get_Y(0), 240);
}

TEST_F(WindowViewsTest, MouseGettersPerDeviceAndView) {
  View(0, 0, 0, 320, 240, 1000, 2000, 640, 480);
  g_MousePosX[0] = 100;
  g_MousePosY[0] = 50;
  g_MousePosX[9] = 10;
  g_MousePosY[9] = 20;
  EXPECT_EQ(GR_Window_Mouse_Get_X(), 100);
  EXPECT_EQ(GR_Window_Mouse_Get_Y(), 50);
  EXPECT_EQ(GR_Window_View_Mouse_Get_X(0), 1200);
  EXPECT_EQ(GR_Window_View_Mouse_Get_Y(0), 2100);
  // Device 9 converts through the views too; devices outside 0..9 read 0.
  EXPECT_EQ(GR_Window_Views_Mouse_Get_X(9), 1020);
  EXPECT_EQ(GR_Window_Views_Mouse_Get_Y(9), 2040);
  EXPECT_EQ(GR_Window_Views_Mouse_Get_X(10), 0);
  EXPECT_EQ(GR_Window_Views_Mouse_Get_Y(-1), 0);
  // An undefined view, one out of range, or one with an empty port gives the raw position.
  EXPECT_EQ(GR_Window_View_Mouse_Get_X(3), 100);
  EXPECT_EQ(GR_Window_View_Mouse_Get_Y(40), 50);
  View(2, 0, 0, 0, 240, 0, 0, 640, 480);
  EXPECT_EQ(GR_Window_View_Mouse_Get_X(2), 100);
}

TEST_F(WindowViewsTest, AnEmptyClientAreaOrScaleConvertsNothing) {
  g_KeepAspectRatio = true;
  Window(1000, 480);
  View(0, 0, 0, 640, 480, 0, 0, 640, 480);
  struct Case {
    const char* what;
    int clientW;
    float scaleX;
  } const cases[] = {
      {"client width twice the bar", 360, 1.0f},
      {"no client area", 0, 1.0f},
      {"display scale 0", 1000, 0.0f},
  };
  for (const Case& c : cases) {
    g_ClientWidth = c.clientW;
    g_DisplayScaleX = c.scaleX;
    int rx = -7, ry = -7;
    EXPECT_FALSE(GR_Window_View_Convert(0, 300, 40, rx, ry)) << c.what;
    EXPECT_EQ(rx, -7) << c.what;
    EXPECT_EQ(ry, -7) << c.what;
    EXPECT_EQ(GR_Window_Views_Get_ID(300, 40), -1) << c.what;
    // Through the views: the raw position beside the bar.
    GR_Window_Views_Convert(300, 40, rx, ry);
    EXPECT_EQ(rx, 300 - 180) << c.what;
    EXPECT_EQ(ry, 40) << c.what;
  }
  // No eligible view and no client area beside the bars: the raw position too, with no division by 0.
  room_->m_pViews[0]->visible = false;
  g_ClientWidth = 360;
  int rx = 0, ry = 0;
  GR_Window_Views_Convert(300, 40, rx, ry);
  EXPECT_EQ(rx, 120);
  EXPECT_EQ(ry, 40);
}

TEST_F(WindowViewsTest, OlderGenerationScalesRotatesAndRounds) {
  // Port 100 x 100 showing 50 x 50 of the room: a port pixel is half a room pixel, rounded to nearest even.
  View(0, 0, 0, 100, 100, 10, 20, 50, 50);
  int rx = 0, ry = 0;
  ASSERT_TRUE(GR_Window_View_Convert(0, 3, 5, rx, ry));
  EXPECT_EQ(rx, 12) << "10 + 1.5 rounds to 12, truncation would give 11";
  EXPECT_EQ(ry, 22) << "20 + 2.5 rounds half to even";
  int px = 0, py = 0;
  GR_Window_View_Convert_World(0, 11.3f, 20.0f, px, py);
  EXPECT_EQ(px, 3);
  EXPECT_EQ(py, 0);

  // Turned by 90 degrees about the view's centre, and back.
  View(0, 0, 0, 100, 100, 0, 0, 100, 100, 90.0f);
  EXPECT_EQ(ToRoom(0, 10, 0), Point(100, 10));
  EXPECT_EQ(ToPort(0, 100.0f, 10.0f), Point(10, 0));

  // Between the thresholds (0.0001 degrees towards the room, 0.01 towards the port) only the way into the room
  // turns: 0.005 degrees moves a corner 50000 pixels from the centre by about 4.4 pixels.
  Window(100000, 100000);
  g_ApplicationWidth = g_ApplicationHeight = 100000;
  View(0, 0, 0, 100000, 100000, 0, 0, 100000, 100000, 0.005f);
  EXPECT_EQ(ToRoom(0, 0, 0), Point(4, -4));
  EXPECT_EQ(ToPort(0, 0.0f, 0.0f), Point(0, 0));

  // Out of range, undefined or an empty room rectangle: the rounded input.
  View(1, 0, 0, 100, 100, 0, 0, 0, 100);
  for (int index : {-1, 1, 5, 32}) {
    GR_Window_View_Convert_World(index, 7.6f, -2.4f, px, py);
    EXPECT_EQ(px, 8) << index;
    EXPECT_EQ(py, -2) << index;
  }
}

TEST_F(WindowViewsTest, NewerGenerationConvertsThroughTheCamera) {
  g_isVorn = true;
  const int camera = Camera(100, 50, 640, 480);
  View(0, 0, 0, 640, 480, 100, 50, 640, 480, 0, -1, camera);
  struct Case {
    int wx, wy, rx, ry;
  } const cases[] = {{0, 0, 100, 50}, {320, 240, 420, 290}, {639, 479, 739, 529}};
  for (const Case& c : cases) {
    int rx = 0, ry = 0;
    ASSERT_TRUE(GR_Window_View_Convert(0, c.wx, c.wy, rx, ry));
    EXPECT_EQ(rx, c.rx) << c.wx << "," << c.wy;
    EXPECT_EQ(ry, c.ry) << c.wx << "," << c.wy;
  }
  EXPECT_EQ(ToPort(0, 420.0f, 290.0f), Point(320, 240));

  // Room positions between pixels still truncate: a port twice the camera's size gives half pixels.
  View(1, 0, 0, 1280, 960, 0, 0, 640, 480, 0, -1, Camera(0, 0, 640, 480));
  EXPECT_EQ(ToRoom(1, 3, 5), Point(1, 2));

  // A view whose camera is gone converts to port coordinates only.
  View(0, 0, 0, 640, 480, 100, 50, 640, 480, 0, -1, 9999);
  EXPECT_EQ(ToRoom(0, 320, 240), Point(320, 240));
  EXPECT_EQ(ToPort(0, 420.4f, 290.6f), Point(420, 291));
}

TEST_F(WindowViewsTest, NewerGenerationPicksByPort) {
  g_isVorn = true;
  // View 1's port sits inside view 0's; its room rectangle is far away, so only a port test can pick it.
  View(0, 0, 0, 640, 480, 0, 0, 640, 480, 0, -1, Camera(0, 0, 640, 480));
  View(1, 400, 300, 200, 150, 5000, 5000, 200, 150, 0, -1, Camera(5000, 5000, 200, 150));
  EXPECT_EQ(GR_Window_Views_Get_ID(450, 350), 1);
  EXPECT_EQ(GR_Window_Views_Get_ID(399, 350), 0);
  EXPECT_EQ(GR_Window_Views_Get_ID(700, 350), -1);
  int rx = 0, ry = 0;
  GR_Window_Views_Convert(450, 350, rx, ry);
  EXPECT_EQ(rx, 5050);
  EXPECT_EQ(ry, 5050);
  // Outside every port: view 0 (the lowest) extrapolates.
  GR_Window_Views_Convert(700, 350, rx, ry);
  EXPECT_EQ(rx, 700);
  EXPECT_EQ(ry, 350);
}

}  // namespace
