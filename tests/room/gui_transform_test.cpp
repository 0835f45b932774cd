// The GUI transform: scales from a fixed GUI size or the maximised settings, and the room extents that cover
// the window in GUI coordinates.
#include <gtest/gtest.h>

#include "gfx/display_state.h"
#include "gfx/graphics_state.h"
#include "room/gui_layer.h"
#include "room/room_display.h"

namespace {

class GuiTransform : public ::testing::Test {
 protected:
  // Pins the window at 640×480 so every expected scale and offset in the cases is exact; the
  // device size is saved here and put back in TearDown, and GUI_Layer_Reset runs at both ends so
  // no case leaks GUI settings into another test.
  void SetUp() override {
    saved_[0] = g_DeviceWidth;
    saved_[1] = g_DeviceHeight;
    g_DeviceWidth = 640;
    g_DeviceHeight = 480;
    GUI_Layer_Reset();
  }
  void TearDown() override {
    g_DeviceWidth = saved_[0];
    g_DeviceHeight = saved_[1];
    GUI_Layer_Reset();
  }
  int32_t saved_[2] = {};
};

TEST_F(GuiTransform, ScalesOffsetsAndExtents) {
  struct Case {
    const char* what;
    int32_t guiWidth, guiHeight;
    bool maximise;
    float xscale, xoffset;
    float sx, sy, ox, oy;
    tagQJRECT extents;
  };
  // In the third case the expected extents are 320 wide (640 / 2 at x scale 2) and start at -5
  // (the offset of 10 halved), so right is 315.
  const Case cases[] = {
      {"a GUI of half the window", 320, 240, false, 1, GUI_OFFSET_UNSET, 2, 2, -320, -240, {0, 0, 320, 240}},
      {"maximised, offset unset", -1, -1, true, 1, GUI_OFFSET_UNSET, 1, 1, -320, -240, {0, 0, 640, 480}},
      {"maximised at 2 moved by 10", -1, -1, true, 2, 10, 2, 1, -310, -240, {-5, 0, 315, 480}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_GUI_Width = c.guiWidth;
    g_GUI_Height = c.guiHeight;
    g_GUI_Maximise = c.maximise;
    g_GUI_X_Scale = c.xscale;
    g_GUI_Xoffset = c.xoffset;
    qjMatrix toScreen, toGui;
    float sx, sy, ox, oy;
    CalcGUITransformMat(toScreen, toGui, sx, sy, ox, oy);
    EXPECT_EQ(sx, c.sx);
    EXPECT_EQ(sy, c.sy);
    EXPECT_EQ(ox, c.ox);
    EXPECT_EQ(oy, c.oy);
    // Element 0 of the screen matrix holds the x scale, 12 the x translation, and 14 is checked to
    // be 1.
    EXPECT_EQ(toScreen.m[0], c.sx);
    EXPECT_EQ(toScreen.m[12], c.ox);
    EXPECT_EQ(toScreen.m[14], 1.0f);
    // The window's top-left pixel is the GUI's top-left extent.
    EXPECT_FLOAT_EQ(toGui.m[12], static_cast<float>(c.extents.left));
    EXPECT_FLOAT_EQ(toGui.m[13], static_cast<float>(c.extents.top));
    // Cleared first so the check below proves that Calc_GUI_Scale itself marks the room extents
    // dirty.
    g_RoomExtentsDirty = false;
    Calc_GUI_Scale();
    EXPECT_EQ(g_roomExtents.left, c.extents.left);
    EXPECT_EQ(g_roomExtents.top, c.extents.top);
    EXPECT_EQ(g_roomExtents.right, c.extents.right);
    EXPECT_EQ(g_roomExtents.bottom, c.extents.bottom);
    EXPECT_TRUE(g_RoomExtentsDirty);
    EXPECT_EQ(g_GUIToScreenTransform[0][0], c.sx);
    EXPECT_EQ(g_ScreenToGUITransform[3][2], -1.0f);
  }
}

}  // namespace
