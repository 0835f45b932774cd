// Virtual keys: key and button names of the options ini, the ini's button sections, touches turned into
// pressed, held and released flags (every slot responds), and the shown keys drawn over the game.
#include "input/virtual_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/constant.h"
#include "data/ini_file.h"
#include "gfx/application_surface.h"
#include "gfx/display_state.h"
#include "gfx/full_screen.h"
#include "gfx/graphics_state.h"
#include "gfx/render_state_manager.h"
#include "input/input_lifecycle.h"
#include "input/io_feed.h"
#include "input/io_setup.h"
#include "input/io_state.h"
#include "room/draw_recorder.h"
#include "room/gui_layer.h"
#include "runner/run/startup_flags.h"

namespace {

class VirtualKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    StartupFlags_Reset();
    INITIALIZE_Code_Constant();
    IO_Reset();
    GUI_Layer_Reset();
  }
  void TearDown() override {
    IO_Reset();
    GUI_Layer_Reset();
    FINALIZE_Code_Constant();
    RoomDrawBackend_Reset();
    g_DeviceWidth = 1024;
    g_DeviceHeight = 768;
    g_Display_x1 = g_Display_y1 = g_Display_x2 = g_Display_y2 = 0;
  }
  // A key in use at the slot, over the GUI rectangle (x, y, w, h), acting as `keycode` or else `button`.
  static SVirtualKeyDef& Key(int slot, int x, int y, int w, int h, int keycode, int button = 0) {
    SVirtualKeyDef& k = g_pVirtualKeys[slot];
    k = SVirtualKeyDef{VIRTUAL_KEY_IN_USE, slot, x, y, x + w, y + h, w, h, 0.0f, 0.0f, keycode, button};
    return k;
  }
  // A new input record at the raw point.
  static void Touch(int record, int x, int y) {
    g_InputEvents[record] = SInputEvent{IO_INPUT_EVENT_NEW, x, y};
  }

  struct Flags {
    bool down, pressed, released;
    bool operator==(const Flags&) const = default;
  };
  static Flags KeyFlags(int k) { return {IO_Key_Down(k), IO_Key_Pressed(k), IO_Key_Released(k)}; }
  static Flags ButtonFlags(int b) {
    return {IO_Button_Down(b, 0), IO_Button_Pressed(b, 0), IO_Button_Released(b, 0)};
  }
};

TEST_F(VirtualKeys, KeyAndButtonNames) {
  const struct {
    const char* text;
    int key, button;
  } cases[] = {
      {"VK_LEFT", 37, 0},   // constant, prefix in capitals
      {"VK_lEfT", 37, 0},   // the rest ignoring case
      {"vk_left", 118, 0},  // no prefix: the first letter
      {"A", 65, 0},
      {"a", 97, 0},  // not upper-cased
      {"VK_NO_SUCH_KEY", 0, 0},
      {"MB_LEFT", 0, 1},
      {"MB_ANY", 0, 255},  // -1 cut to 8 bits
      {"mb_left", 109, 0},
      {"MB_NOTHING", 0, 0},
      {"", 0, 0},
      {" A", 0, 0},
      {"\t", 0, 0},
      {"\xE9", 0xE9, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ValueToKey(c.text), c.key) << c.text;
    EXPECT_EQ(ValueToButton(c.text), c.button) << c.text;
  }
}

TEST_F(VirtualKeys, TheOptionsIniFillsFreeSlotsThatIO_InitKeeps) {
  IniFile ini;
  ini.SetText(
      "[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=3\nTEXTURE=pad\n"
      "[IO_BUTTON_0]\nX=10\nY=20\nW=30\nH=40\nU=5\nV=6\nKEY=VK_LEFT\n"
      "[IO_BUTTON_1]\nKEY=MB_LEFT\nBUTTON=MB_LEFT\n"
      "[IO_BUTTON_2]\nW=50\nH=50\nBUTTON=MB_ANY\n");
  Key(0, 0, 0, 1, 1, 'Q');  // taken: the ini's buttons go to the next free slots
  IO_Setup(&ini);
  IO_Init();  // at start-up the ini is read first; the keys stay
  EXPECT_EQ(g_VirtualKeyTexture, "pad");
  const SVirtualKeyDef& a = g_pVirtualKeys[1];
  EXPECT_EQ(a.flags, VIRTUAL_KEY_IN_USE);
  EXPECT_EQ(a.index, 1);
  EXPECT_EQ((std::vector<int>{a.x, a.y, a.right, a.bottom, a.width, a.height}),
            (std::vector<int>{10, 20, 40, 60, 30, 40}));
  EXPECT_EQ(a.u, 5.0f);
  EXPECT_EQ(a.v, 6.0f);
  EXPECT_EQ(a.keycode, 37);
  EXPECT_EQ(a.mouseButton, 0);
  EXPECT_EQ(g_pVirtualKeys[2].keycode, 0);
  EXPECT_EQ(g_pVirtualKeys[2].mouseButton, 1);
  EXPECT_EQ(g_pVirtualKeys[3].mouseButton, 255);
  EXPECT_EQ(g_pVirtualKeys[4].flags, 0u);

  // Button 255 acts as nothing.
  Touch(0, 1, 1);  // slot 0 only
  IO_Start_Step();
  Touch(0, 0, 0);
  IO_Start_Step();
  for (int b = 1; b <= 3; ++b) EXPECT_EQ(ButtonFlags(b), (Flags{false, false, false}));
}

// A button count past the table's room fills the free slots and stops there; edges of positions and sizes
// near the ends of the integer range are held at it.
TEST_F(VirtualKeys, HugeCountsAndEdgesOfTheOptionsIniStayInRange) {
  IniFile ini;
  ini.SetText(
      "[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=2147483647\n"
      "[IO_BUTTON_0]\nX=2147483647\nY=-2147483648\nW=5\nH=-5\n");
  IO_Setup(&ini);
  for (int i = 0; i < g_NumSoftwareKeys; ++i) EXPECT_EQ(g_pVirtualKeys[i].flags, VIRTUAL_KEY_IN_USE) << i;
  EXPECT_EQ(g_pVirtualKeys[0].right, INT32_MAX);
  EXPECT_EQ(g_pVirtualKeys[0].bottom, INT32_MIN);
}

TEST_F(VirtualKeys, ATouchIsPressedThenHeldThenReleased) {
  Key(0, 100, 100, 50, 50, 'Z');
  Key(40, 0, 0, 50, 50, 0, 1);  // beyond the first 32 slots: responds too
  Key(127, 200, 0, 50, 50, 'L');
  const struct {
    std::vector<std::pair<int, int>> touches;
    Flags z, left, l;
  } steps[] = {
      {{{120, 120}, {130, 130}, {10, 10}, {210, 10}},
       {false, true, false},
       {false, true, false},
       {false, true, false}},
      {{{149, 149}, {0, 0}, {249, 49}}, {true, false, false}, {true, false, false}, {true, false, false}},
      {{{150, 150}, {50, 0}, {250, 0}},
       {false, false, true},
       {false, false, true},
       {false, false, true}},  // edges
      {{}, {false, false, false}, {false, false, false}, {false, false, false}},
  };
  int n = 0;
  for (const auto& s : steps) {
    int record = 0;
    for (const auto& [x, y] : s.touches) Touch(record++, x, y);
    IO_Start_Step();
    EXPECT_EQ(KeyFlags('Z'), s.z) << "step " << n;
    EXPECT_EQ(ButtonFlags(1), s.left) << "step " << n;
    EXPECT_EQ(KeyFlags('L'), s.l) << "step " << n;
    for (const SInputEvent& e : g_InputEvents) EXPECT_EQ(e.flags, 0) << "records are consumed";
    ++n;
  }
}

TEST_F(VirtualKeys, FlagsAddToTheRealKeyboardAndTouchesAreInGuiCoordinatesTruncated) {
  Key(0, 0, 0, 10, 10, 'Z');
  Key(1, 0, 0, 10, 10, 300);  // a key code beyond the key arrays acts as nothing
  g_ScreenToGUITransform[0][0] = g_ScreenToGUITransform[1][1] = 0.5f;
  IO_Feed_KeyPress('Z');
  Touch(0, 19, 19);  // GUI (9.5, 9.5): inside
  IO_Start_Step();
  EXPECT_EQ(KeyFlags('Z'), (Flags{true, true, false})) << "the latch's flags stay";
  Touch(0, -1, 1);  // GUI (-0.5, 0.5) truncates to (0, 0): inside
  IO_Feed_KeyRelease('Z', true);
  IO_Start_Step();
  EXPECT_EQ(KeyFlags('Z'), (Flags{true, false, true}));
  Touch(0, 20, 0);  // GUI x 10: the right edge is outside
  IO_Start_Step();
  EXPECT_EQ(KeyFlags('Z'), (Flags{false, false, true}));
}

TEST_F(VirtualKeys, QuitTakesTheTableAwayAndInitMakesItAgain) {
  Key(0, 0, 0, 10, 10, 'Z').flags |= VIRTUAL_KEY_SHOWN;
  IO_Quit();
  EXPECT_EQ(AllocateVirtualKey(), nullptr);
  Touch(0, 5, 5);
  IO_Start_Step();
  EXPECT_EQ(g_InputEvents[0].flags, 0) << "records are consumed without a table";
  EXPECT_FALSE(IO_Key_Pressed('Z'));
  draw_recorder::Install();
  IO_Render();
  EXPECT_TRUE(draw_recorder::Lines().empty());
  IO_Init();
  SVirtualKeyDef* first = AllocateVirtualKey();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, &g_pVirtualKeys[0]);
  EXPECT_EQ(g_pVirtualKeys[127].index, 127);
  EXPECT_EQ(g_pVirtualKeys[0].flags, 0u);
}

TEST_F(VirtualKeys, ShownKeysAreWhiteRectanglesInTheGameArea) {
  g_GUI_Width = 1000;
  g_GUI_Height = 500;
  g_DeviceWidth = 2000;
  g_DeviceHeight = 1000;
  Key(3, 0, 0, 100, 50, 'Z').flags |= VIRTUAL_KEY_SHOWN;
  Key(4, 500, 250, 10, 10, 'Y');  // not shown
  const struct {
    int displayLeft;  // letterboxed game area (displayLeft, 0) - (2000 - displayLeft, 1000), 0 for none
    float x0, x1;
  } cases[] = {{0, 0, 200}, {100, 100, 280}};
  const int32_t savedAppWidth = g_ApplicationWidth, savedAppHeight = g_ApplicationHeight;
  const bool savedKeep = g_KeepAspectRatio, savedUsing = g_bUsingAppSurface;
  // An 1800 x 1000 application surface kept at its aspect leaves 100 pixels of bar on each side.
  g_ApplicationWidth = 1800;
  g_ApplicationHeight = 1000;
  g_bUsingAppSurface = true;
  for (const auto& c : cases) {
    g_KeepAspectRatio = c.displayLeft != 0;
    Calc_GUI_Scale();  // as the frame's GUI drawing does before the keys are drawn
    draw_recorder::Install();
    const uint32_t depthTest = g_States.GetRenderState(eRS_ZEnable);
    IO_Render();
    EXPECT_EQ(draw_recorder::Lines(), (std::vector<std::string>{"alloc 4 -1 24 6"}));
    const std::vector<SVertex>& v = draw_recorder::Vertices();
    ASSERT_EQ(v.size(), 6u);
    const float expected[6][2] = {{c.x0, 0}, {c.x1, 0}, {c.x1, 100}, {c.x1, 100}, {c.x0, 100}, {c.x0, 0}};
    for (int i = 0; i < 6; ++i) {
      EXPECT_NEAR(v[i].x, expected[i][0], 1e-3) << i;
      EXPECT_NEAR(v[i].y, expected[i][1], 1e-3) << i;
      EXPECT_EQ(v[i].z, 0.5f);
      EXPECT_EQ(v[i].colour, 0xFFFFFFFFu);
      EXPECT_EQ(v[i].u, 0.0f);
      EXPECT_EQ(v[i].v, 0.0f);
    }
    EXPECT_EQ(g_States.StackDepth(), 0) << "the debug-draw states are restored";
    EXPECT_EQ(g_States.GetRenderState(eRS_ZEnable), depthTest);
  }
  g_ApplicationWidth = savedAppWidth;
  g_ApplicationHeight = savedAppHeight;
  g_KeepAspectRatio = savedKeep;
  g_bUsingAppSurface = savedUsing;
}

// A 768 x 768 game in a 300 x 300 window, no GUI size set: a key is drawn over the window pixels whose touches
// press it, and nowhere else.
TEST_F(VirtualKeys, AKeyIsDrawnWhereItIsTouchedInAWindowSmallerThanTheGame) {
  const int32_t savedAppWidth = g_ApplicationWidth, savedAppHeight = g_ApplicationHeight;
  const bool savedKeep = g_KeepAspectRatio, savedUsing = g_bUsingAppSurface;
  const int32_t savedSurface = g_ApplicationSurface;
  g_ApplicationWidth = g_ApplicationHeight = 768;
  g_ApplicationSurface = 1;
  g_bUsingAppSurface = true;
  g_KeepAspectRatio = false;
  g_DeviceWidth = g_DeviceHeight = 300;
  Key(0, 600, 600, 100, 100, 'Z').flags |= VIRTUAL_KEY_SHOWN;
  Calc_GUI_Scale();
  draw_recorder::Install();
  IO_Render();
  const std::vector<SVertex>& v = draw_recorder::Vertices();
  ASSERT_EQ(v.size(), 6u);
  const float left = v[0].x, top = v[0].y, right = v[2].x, bottom = v[2].y;
  EXPECT_NEAR(left, 600 * 300 / 768.0, 1e-3);
  EXPECT_NEAR(bottom, 700 * 300 / 768.0, 1e-3);
  EXPECT_LE(right, 300.0f) << "inside the window";
  // A touch at each pixel along the diagonal presses the key exactly where it is drawn (a touch's point is
  // its pixel's corner, as the conversion to the GUI takes it).
  for (int p = 200; p < 300; ++p) {
    IO_Start_Step();  // the previous touch ends
    Touch(0, p, p);
    IO_Start_Step();
    const float at = static_cast<float>(p);
    const bool drawnOver = at >= left && at < right && at >= top && at < bottom;
    EXPECT_EQ(IO_Key_Pressed('Z'), drawnOver) << "pixel " << p;
  }
  g_ApplicationWidth = savedAppWidth;
  g_ApplicationHeight = savedAppHeight;
  g_KeepAspectRatio = savedKeep;
  g_bUsingAppSurface = savedUsing;
  g_ApplicationSurface = savedSurface;
}

}  // namespace
