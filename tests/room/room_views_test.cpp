// Views before drawing: following an instance, the window views, the display scale from the ports, and the
// rendering region at room start.
#include <utility>
#include <vector>

#include "draw/window_views.h"
#include "gfx/display_state.h"
#include "gfx/graphics_state.h"
#include "gfx/render_region.h"
#include "gfx/render_setters.h"
#include "gfx/render_state_manager.h"
#include "room/room_draw_backend.h"
#include "room/room_display.h"
#include "room/room_views.h"
#include "room_fixture.h"

namespace {

// The drawing region as (width, height).
std::pair<int, int> Region() {
  int w = 0, h = 0;
  GR_D3D_Get_Region(w, h);
  return {w, h};
}

class RoomViews : public RoomWorld {
 protected:
  void SetUp() override {
    RoomWorld::SetUp();
    room = NewRoom();
    Run_Room = room;
    room->m_enableViews = true;
    g_DisplayScaleX = g_DisplayScaleY = 1.0f;
    savedApp_[0] = g_ApplicationWidth;
    savedApp_[1] = g_ApplicationHeight;
    savedDisplay_[0] = g_DisplayWidth;
    savedDisplay_[1] = g_DisplayHeight;
  }
  void TearDown() override {
    g_ApplicationWidth = savedApp_[0];
    g_ApplicationHeight = savedApp_[1];
    g_DisplayWidth = savedDisplay_[0];
    g_DisplayHeight = savedDisplay_[1];
    g_DisplayScaleX = g_DisplayScaleY = 1.0f;
    for (int i = 0; i < WINDOW_VIEW_COUNT; ++i) GR_Window_View_UnDefine(i);
    GR_D3D_Set_Region(640, 480);  // the initial region
    RoomWorld::TearDown();
  }
  CViewTW* View(int i, int x, int y, int w, int h) { return ShowView(room, i, x, y, w, h); }
  CRoom* room = nullptr;

 private:
  int32_t savedApp_[2] = {};
  int32_t savedDisplay_[2] = {};
};

TEST_F(RoomViews, PortsGiveTheDisplayScaleAndTheWindowViews) {
  g_ApplicationWidth = 640;
  g_ApplicationHeight = 480;
  CViewTW* v = View(0, 0, 0, 320, 240);
  v->xview = 5;
  v->camera_id = 3;
  UpdateViews();
  EXPECT_EQ(g_DisplayScaleX, 2.0f);
  EXPECT_EQ(g_DisplayScaleY, 2.0f);
  EXPECT_TRUE(g_WindowViews[0].defined);
  EXPECT_EQ(g_WindowViews[0].portW, 320.0f);
  EXPECT_EQ(g_WindowViews[0].viewX, 5.0f);
  EXPECT_EQ(g_WindowViews[0].camera, 3);
  EXPECT_FALSE(g_WindowViews[1].defined);
  // Two ports side by side make one union.
  View(1, 320, 0, 320, 480);
  UpdateViews();
  EXPECT_EQ(g_DisplayScaleX, 1.0f);
  EXPECT_EQ(g_DisplayScaleY, 1.0f);
  // Ports without size leave the scale as it was; views off undefine every window view.
  g_DisplayScaleX = g_DisplayScaleY = 1.0f;
  room->m_pViews[1]->visible = false;
  v->wport = v->hport = 0;
  UpdateViews();
  EXPECT_EQ(g_DisplayScaleX, 1.0f);
  EXPECT_EQ(g_DisplayScaleY, 1.0f);
  room->m_enableViews = false;
  UpdateViews();
  EXPECT_FALSE(g_WindowViews[0].defined);
}

// The display scale maps the ports' reach from the window's corner onto the application surface, so a port
// keeps its own offset: a lone port at (64, 64) of a 192 x 192 surface is drawn at (64, 64), not stretched over it.
TEST_F(RoomViews, TheDisplayScaleKeepsEachPortAtItsOwnPlace) {
  struct Port {
    int x, y, w, h;
  };
  struct Case {
    const char* what;
    std::vector<Port> ports;
    int appW, appH;
    float scaleX, scaleY;
  };
  const Case cases[] = {
      {"one port at an offset", {{64, 64, 128, 128}}, 192, 192, 1.0f, 1.0f},
      {"one port at an offset, surface twice the region", {{64, 64, 128, 128}}, 384, 384, 2.0f, 2.0f},
      {"two ports with a gap", {{0, 0, 100, 50}, {200, 100, 100, 50}}, 600, 300, 2.0f, 2.0f},
      {"one port at the corner", {{0, 0, 320, 240}}, 640, 480, 2.0f, 2.0f},
      {"a port left of the corner", {{-50, 0, 150, 100}}, 100, 100, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < ROOM_VIEW_COUNT; ++i) room->m_pViews[i]->visible = false;
    g_DisplayScaleX = g_DisplayScaleY = 1.0f;
    g_ApplicationWidth = c.appW;
    g_ApplicationHeight = c.appH;
    for (size_t i = 0; i < c.ports.size(); ++i)
      View(static_cast<int>(i), c.ports[i].x, c.ports[i].y, c.ports[i].w, c.ports[i].h);
    UpdateViews();
    EXPECT_EQ(g_DisplayScaleX, c.scaleX) << c.what;
    EXPECT_EQ(g_DisplayScaleY, c.scaleY) << c.what;
  }
}

// Ports at the end of the integer range: their far edges are clamped instead of overflowing.
TEST_F(RoomViews, PortsAtTheEndOfTheIntegerRangeDoNotOverflow) {
  g_ApplicationWidth = 640;
  g_ApplicationHeight = 480;
  View(0, INT32_MAX - 10, INT32_MAX - 20, 100, 100);
  View(1, INT32_MIN, 0, 5, 5);
  UpdateViews();
  EXPECT_GT(g_DisplayScaleX, 0.0f);
  EXPECT_GT(g_DisplayScaleY, 0.0f);
  Draw_Room_SetSize();
  room->m_pViews[1]->visible = false;
  UpdateViews();
  // The port reaches to the end of the range: the surface is a sliver of that region.
  EXPECT_EQ(g_DisplayScaleX, 640.0f / static_cast<float>(INT32_MAX));
  EXPECT_EQ(g_DisplayScaleY, 480.0f / static_cast<float>(INT32_MAX));
}

TEST_F(RoomViews, AViewFollowsItsInstanceInsideTheRoom) {
  Object(2);
  room->m_width = 1000;
  room->m_height = 1000;
  CInstance* inst = room->AddInstance(10, 500, 2);
  struct Case {
    const char* what;
    int follow;
    float x, y;     // instance position
    float start;    // view x before
    int speed;      // horizontal speed
    float expected; // view x after
  };
  const Case cases[] = {
      {"clamped at the room's left edge", 2, 10, 500, 300, -1, 0},
      {"border pushes right", 2, 700, 500, 300, -1, 532},
      {"inside the borders stays", 2, 400, 500, 300, -1, 300},
      {"speed limits the move", 2, 700, 500, 300, 4, 304},
      {"speed limits the move back", 2, 10, 500, 300, 4, 296},
      {"clamped at the room's right edge", 2, 990, 500, 300, -1, 800},
      {"an instance id above 99999", 100001, 700, 500, 300, -1, 532},
      {"nothing to follow", 7, 700, 500, 300, -1, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CViewTW* v = View(0, 0, 0, 200, 200);
    v->index = c.follow;
    v->wview = 200;
    v->hview = 100;
    v->hborder = 32;
    v->vborder = 400;  // at least half the height: centred vertically
    v->hspeed = c.speed;
    v->vspeed = -1;
    v->xview = c.start;
    v->yview = 0;
    inst->SetPosition(c.x, c.y);
    UpdateViews();
    EXPECT_EQ(v->xview, c.expected);
    EXPECT_EQ(v->yview, c.follow == 7 ? 0.0f : 450.0f);
  }
  // A deactivated instance is not followed.
  inst->m_InstFlags |= INSTANCE_FLAG_DEACTIVATED;
  room->m_pViews[0]->xview = 300;
  inst->SetPosition(700, 500);
  UpdateViews();
  EXPECT_EQ(room->m_pViews[0]->xview, 300.0f);
  inst->m_InstFlags &= ~INSTANCE_FLAG_DEACTIVATED;
}

TEST_F(RoomViews, RegionAtRoomStart) {
  g_DisplayWidth = 1920;
  g_DisplayHeight = 1080;
  room->m_width = 3000;
  room->m_height = 600;
  room->m_enableViews = false;
  Draw_Room_SetSize();
  EXPECT_EQ(Region().first, 1920);  // capped at the display
  EXPECT_EQ(Region().second, 600);
  room->m_enableViews = true;
  Draw_Room_SetSize();
  EXPECT_EQ(Region().first, 8);
  EXPECT_EQ(Region().second, 8);
  View(0, 10, 20, 300, 200);
  View(3, 400, 0, 100, 100);
  room->m_pViews[5]->wport = 5000;  // invisible: not counted
  Draw_Room_SetSize();
  EXPECT_EQ(Region().first, 500);
  EXPECT_EQ(Region().second, 220);
}

}  // namespace

namespace {

// Without a renderer the default back end still keeps the room extents of the view area it is given, so
// that culling by g_roomExtents sees the area being drawn.
TEST(RoomViewExtents, TheViewAreaGivesTheRoomExtents) {
  struct Case {
    const char* what;
    float x, y, w, h, angle;
    tagQJRECT expected;
  };
  const Case cases[] = {
      {"not turned: just under a pixel wider on each side", 10, 20, 320, 240, 0, {9, 19, 330, 260}},
      {"negative edges truncate toward zero", -10.5f, 0, 20, 10, 0, {-11, 0, 10, 10}},
      {"turned: the bounding box of the turned area about its centre", 0, 0, 200, 100, 60, {6, -61, 193, 161}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RoomDrawBackend_Reset();
    g_roomExtents = {};
    g_RoomExtentsDirty = false;
    g_RoomDrawBackend.setViewArea(c.x, c.y, c.w, c.h, c.angle);
    EXPECT_EQ(g_roomExtents.left, c.expected.left);
    EXPECT_EQ(g_roomExtents.top, c.expected.top);
    EXPECT_EQ(g_roomExtents.right, c.expected.right);
    EXPECT_EQ(g_roomExtents.bottom, c.expected.bottom);
    EXPECT_TRUE(g_RoomExtentsDirty);
  }
  g_roomExtents = {};
}

// Entering 3D mode turns the perspective and depth-test wishes on, leaving it turns them off; asking for the
// mode already in force changes nothing.
TEST(RoomViewExtents, ThreeDModeCarriesThePerspectiveAndDepthWishes) {
  RoomDrawBackend_Reset();
  g_RoomDrawBackend.set3DMode(true);
  EXPECT_TRUE(g_RoomDrawBackend.is3DMode());
  EXPECT_TRUE(set_perspective);
  EXPECT_EQ(g_States.GetRenderState(eRS_ZEnable), 1u);
  set_perspective = false;
  g_RoomDrawBackend.set3DMode(true);
  EXPECT_FALSE(set_perspective);
  g_RoomDrawBackend.set3DMode(false);
  EXPECT_FALSE(GR_3DMode);
  EXPECT_EQ(g_States.GetRenderState(eRS_ZEnable), 0u);
  g_States.Reset();
}

}  // namespace
