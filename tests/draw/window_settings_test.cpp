// The window settings and what reaches the host: a scripted host records every call.
#include "draw/window_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/views_mouse.h"
#include "draw/window_host.h"
#include "gfx/display_state.h"
#include "runner/run/main_loop.h"

namespace {

// A function-local static, so the record exists before any lambda in Scripted runs. SetUp clears
// it.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}
void Record(const std::string& call) { Calls().push_back(call); }

// The ops are in member order: position, size, centre, caption, hide, show and warp record their
// arguments. Four getters answer 11, 22, 333 and 444. The last op allocates eight doubles with x1
// last, which the caller frees with delete[].
WindowHostOps Scripted() {
  return WindowHostOps{
      [](int x, int y) { Record("position " + std::to_string(x) + " " + std::to_string(y)); },
      [](int w, int h) { Record("size " + std::to_string(w) + " " + std::to_string(h)); },
      [] { Record("centre"); },
      [](const char* text) { Record(std::string("caption [") + (text != nullptr ? text : "(null)") + "]"); },
      [] { Record("hide"); },
      [] { Record("show"); },
      [](int x, int y) { Record("warp " + std::to_string(x) + " " + std::to_string(y)); },
      [] { return 11; },
      [] { return 22; },
      [] { return 333; },
      [] { return 444; },
      [](int x1, int, int, int, double** out) {
        *out = new double[8]{1, 2, 3, 4, 5, 6, 7, static_cast<double>(x1)};
        return 1;
      },
  };
}

// TearDown puts back the default host and resets the colour, caption, cursor, full screen, reset
// flag and the four limits (-1), so no setting carries over to the next test.
class WindowSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Calls().clear();
    g_WindowHost = Scripted();
  }
  void TearDown() override {
    g_WindowHost = WindowHost_Defaults();
    GR_Window_Set_Color(0);
    Window_Caption_Set(nullptr);
    g_WindowCursor = 0;
    wind_fullscreen = false;
    g_DoReset = 0;
    g_WindowMinWidth = g_WindowMaxWidth = g_WindowMinHeight = g_WindowMaxHeight = -1;
  }
};

TEST_F(WindowSettingsTest, ColourKeepsAnOpaqueAlpha) {
  // The alpha is forced to 0xFF in g_OutsideViewColour, and the getter returns the low 24 bits, so
  // 0x01ABCDEF reads back as 0xABCDEF. Neither step calls the host.
  GR_Window_Set_Color(0x123456);
  EXPECT_EQ(g_OutsideViewColour, 0xFF123456u);
  EXPECT_EQ(GR_Window_Get_Color(), 0x123456u);
  GR_Window_Set_Color(0x01ABCDEF);
  EXPECT_EQ(GR_Window_Get_Color(), 0xABCDEFu);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(WindowSettingsTest, PositionSizeAndCentreReachTheHostOnlyWithRealSizes) {
  // A zero or negative size sends nothing. A rectangle with width 0 still sends its position but
  // not its size, which is why "position 5 6" appears twice.
  GR_Window_Set_Size(0, 600);
  GR_Window_Set_Size(800, -1);
  GR_Window_Set_Size(800, 600);
  GR_Window_Set_Rectangle(5, 6, 0, 100);
  GR_Window_Set_Rectangle(5, 6, 320, 200);
  GR_Window_Center();
  GR_Window_Mouse_Set(7, 8);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"size 800 600", "position 5 6", "position 5 6", "size 320 200",
                                                "centre", "warp 7 8"}));
  EXPECT_EQ(GR_Window_Get_X(), 11);
  EXPECT_EQ(GR_Window_Get_Y(), 22);
  EXPECT_EQ(GR_Window_Get_Width(), 333);
  EXPECT_EQ(GR_Window_Get_Height(), 444);
  double* rects = nullptr;
  // The x1 of 9 comes back in the host's eighth value, showing the arguments and the array pass
  // straight through.
  ASSERT_EQ(GR_Display_Get_Visible_Rects(9, 0, 10, 10, &rects), 1);
  EXPECT_EQ(rects[7], 9.0);
  delete[] rects;
}

TEST_F(WindowSettingsTest, CaptionIsACopyAndEmptyForNull) {
  // The caption starts null. Setting it stores a copy, so the later change to text is not seen.
  // Null is stored and sent to the host as an empty caption.
  EXPECT_EQ(GR_Window_Get_Caption(), nullptr);
  std::string text = "\"Meteorax\"";
  GR_Window_Set_Caption(text.c_str());
  text = "changed";
  EXPECT_STREQ(GR_Window_Get_Caption(), "\"Meteorax\"");
  GR_Window_Set_Caption(nullptr);
  ASSERT_NE(GR_Window_Get_Caption(), nullptr);
  EXPECT_STREQ(GR_Window_Get_Caption(), "");
  GR_Window_Set_Caption("");
  EXPECT_STREQ(GR_Window_Get_Caption(), "");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"caption [\"Meteorax\"]", "caption []", "caption []"}));
}

// Of these codes only -1 and -5 hide the cursor. Every code is kept as given and read back
// unchanged.
TEST_F(WindowSettingsTest, CursorCodesHideOrShow) {
  struct Case {
    int code;
    const char* call;
  } const cases[] = {{-1, "hide"}, {-5, "hide"}, {0, "show"}, {-2, "show"}, {-6, "show"}, {3, "show"}};
  for (const Case& c : cases) {
    Calls().clear();
    GR_Window_Set_Cursor(c.code);
    EXPECT_EQ(GR_Window_Get_Cursor(), c.code);
    EXPECT_EQ(Calls(), std::vector<std::string>{c.call}) << c.code;
  }
}

TEST_F(WindowSettingsTest, FullScreenAndLimitsAreOnlyStored) {
  EXPECT_EQ(g_WindowMinWidth, -1) << "no limit at start";
  // Each change of full screen sets g_DoReset to 1, whichever way it goes, and the test clears it
  // between the two changes.
  GR_Window_Set_FullScreen(true);
  EXPECT_TRUE(GR_Window_Get_FullScreen());
  EXPECT_EQ(g_DoReset, 1);
  g_DoReset = 0;
  GR_Window_Set_FullScreen(false);
  EXPECT_FALSE(GR_Window_Get_FullScreen());
  EXPECT_EQ(g_DoReset, 1);
  // The limits are stored only; the empty Calls() below shows none reaches the host.
  GR_Window_Set_Min_Width(100);
  GR_Window_Set_Max_Width(900);
  GR_Window_Set_Min_Height(50);
  GR_Window_Set_Max_Height(700);
  EXPECT_EQ(g_WindowMinWidth, 100);
  EXPECT_EQ(g_WindowMaxWidth, 900);
  EXPECT_EQ(g_WindowMinHeight, 50);
  EXPECT_EQ(g_WindowMaxHeight, 700);
  EXPECT_TRUE(Calls().empty());
}

TEST(WindowHostDefaults, QuietWithoutAHost) {
  const WindowHostOps ops = WindowHost_Defaults();
  ops.setSize(10, 10);
  ops.hideCursor();
  EXPECT_EQ(ops.getX(), 0);
  EXPECT_EQ(ops.clientWidth(), g_DeviceWidth);
  EXPECT_EQ(ops.clientHeight(), g_DeviceHeight);
  // The pointer starts at a value that is not null, so the check below shows that the default op
  // writes nullptr itself.
  double* rects = reinterpret_cast<double*>(&rects);
  EXPECT_EQ(ops.visibleRects(0, 0, 10, 10, &rects), 0);
  EXPECT_EQ(rects, nullptr);
}

}  // namespace
