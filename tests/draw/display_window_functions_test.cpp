// The display, window and pixel built-ins called by name as scripts call them, on a scripted window host:
// registration, the fixed display answers and the graphics reset of the setters, frame pacing, the drawing
// switches, the window settings and what reaches the host, the screens' rectangles, the window mouse, and the
// two pixel routines.
#include "draw/display_window_functions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "code/function_table.h"
#include "input/builtin_input.h"
#include "core/string_nursery.h"
#include "core/timing.h"
#include "draw/draw_lifecycle.h"
#include "draw/views_mouse.h"
#include "draw/window_host.h"
#include "draw/window_settings.h"
#include "draw/window_views.h"
#include "gfx/application_surface.h"
#include "gfx/display_state.h"
#include "gfx/graphics_state.h"
#include "gfx/surface_table.h"
#include "host/game_window.h"
#include "input/input_events.h"
#include "input/mouse_position.h"
#include "room/room.h"
#include "runner/run/main_loop.h"
#include "runner/run/run_state.h"
#include "support/builtin_call.h"
#include "support/value_cells.h"

namespace {

// The lambdas in Scripted capture nothing, so they reach the log through this function-local
// static. SetUp clears it before each test.
std::vector<std::string>& HostCalls() {
  static std::vector<std::string> calls;
  return calls;
}
void Record(const std::string& call) { HostCalls().push_back(call); }

// A host that records every change, over g_Screens screens of 1440 x 900 side by side.
int g_Screens = 1;
// The host starts from WindowHost_Defaults. Every setter appends one line to HostCalls, in call
// order, which tests compare exactly. The getters answer the fixed 40, 30, 800 and 600 that the
// window_get_* checks expect.
WindowHostOps Scripted() {
  WindowHostOps ops = WindowHost_Defaults();
  ops.setPosition = [](int x, int y) { Record("position " + std::to_string(x) + " " + std::to_string(y)); };
  ops.setSize = [](int w, int h) { Record("size " + std::to_string(w) + " " + std::to_string(h)); };
  ops.center = [] { Record("centre"); };
  ops.setCaption = [](const char* text) { Record(std::string("caption [") + text + "]"); };
  ops.setMousePosition = [](int x, int y) { Record("warp " + std::to_string(x) + " " + std::to_string(y)); };
  ops.getX = [] { return 40; };
  ops.getY = [] { return 30; };
  ops.clientWidth = [] { return 800; };
  ops.clientHeight = [] { return 600; };
  // The host's own rectangles over a scripted screen list.
  ops.visibleRects = Display_Get_Visible_Rects;
  // The screen list is rebuilt from g_Screens on each call, so a test changes the screen count
  // just by setting g_Screens. With 2 it lists {0,0,1440,900} and {1440,0,1440,900}.
  HostWindow_SetScreenList([] {
    std::vector<SDL_Rect> screens;
    for (int i = 0; i < g_Screens; ++i) screens.push_back({1440 * i, 0, 1440, 900});
    return screens;
  });
  return ops;
}

class DisplayWindowFunctions : public ::testing::Test {
 protected:
  // Finalising and then re-initialising the function table puts the graphic rows at a known start;
  // the registration test asserts index 0. saved_ snapshots globals that tests overwrite, and
  // TearDown writes them back.
  void SetUp() override {
    FINALIZE_Code_Function();
    InitGraphicFunctions();
    HostCalls().clear();
    g_Screens = 1;
    g_WindowHost = Scripted();
    saved_ = {g_DisplayWidth, g_DisplayHeight, g_Sync, g_UseSleepTiming, g_SleepMargin, Draw_Automatic};
  }
  // Puts back the default host and an empty screen list, frees surfaces made by tests, and resets
  // the caption, colour, fullscreen, reset request, cursor and size limits to their defaults. The
  // function table and string nursery are finalised last, so the next SetUp starts empty.
  void TearDown() override {
    g_WindowHost = WindowHost_Defaults();
    HostWindow_SetScreenList(nullptr);
    GR_Surface_FreeAll();
    Window_Caption_Set(nullptr);
    GR_Window_Set_Color(0);
    wind_fullscreen = false;
    g_DoReset = 0;
    g_WindowCursor = 0;
    g_WindowMinWidth = g_WindowMaxWidth = g_WindowMinHeight = g_WindowMaxHeight = -1;
    g_DisplayWidth = saved_.displayW;
    g_DisplayHeight = saved_.displayH;
    g_Sync = saved_.sync;
    g_UseSleepTiming = saved_.sleep;
    g_SleepMargin = saved_.margin;
    Draw_Automatic = saved_.automatic;
    g_SWF_AA = false;
    g_AA_extrascale = 1.0f;
    FINALIZE_Code_Function();
    FINALIZE_StringNursery();
  }

  static RValue Call(const char* name, std::vector<RValue> args) { return CallByName(name, args); }
  // The real answer of a call (NaN, with a failure, when the answer is no real).
  static double Num(const char* name, std::vector<double> values = {}) {
    // NaN as the fallback answer means a non-real result can never equal an expected number.
    return CallNumByName(name, std::move(values), std::nan(""));
  }
  // Calls for the effect; the answer must stay undefined.
  static void DoWith(const char* name, std::vector<RValue> args) { CallForEffect(name, std::move(args)); }
  static void Do(const char* name, std::initializer_list<double> values = {}) { DoWith(name, RealCells(values)); }
  // When the answer is not a string, "(none)" is returned so the comparison fails instead of
  // reading pRefString. The result is freed either way.
  static std::string Text(const char* name) {
    RValue result = Call(name, {});
    EXPECT_EQ(KindOf(&result), static_cast<uint32_t>(VALUE_STRING)) << name;
    std::string text = KindOf(&result) == VALUE_STRING ? result.pRefString->get() : "(none)";
    FREE_RValue(&result);
    return text;
  }
  // Only the first row of the answer is flattened. An array with no rows gives an empty vector,
  // which is what the zero-screen case checks.
  static std::vector<double> Array(const char* name, std::vector<double> values) {
    RValue result = Call(name, RealCells(std::move(values)));
    std::vector<double> out;
    EXPECT_EQ(KindOf(&result), static_cast<uint32_t>(VALUE_ARRAY)) << name;
    if (KindOf(&result) == VALUE_ARRAY && result.pRefArray->length > 0) {
      const DynamicArrayOfRValue& row = result.pRefArray->m_Array[0];
      for (int i = 0; i < row.length; ++i) out.push_back(row.arr[i].val);
    }
    FREE_RValue(&result);
    return out;
  }

  struct {
    int32_t displayW, displayH, sync;
    bool sleep;
    int32_t margin;
    bool automatic;
  } saved_{};
};

// -1 and nullptr mark fields left unset when the name is not found.
struct RowIndex {
  int index;
  BuiltinRoutine routine;
  int argc;
  int flag;
};
RowIndex Row(const char* name) {
  RowIndex r{-1, nullptr, -1, -1};
  const char* found = nullptr;
  EXPECT_TRUE(Code_Function_Find(name, &r.index)) << name;
  // The row is fetched only when Code_Function_Find gave an index; otherwise the sentinels stay.
  if (r.index >= 0) Code_Function_GET_the_function(r.index, &found, &r.routine, &r.argc, &r.flag);
  return r;
}

TEST_F(DisplayWindowFunctions, RowsOpenAndCloseTheGraphicFamilyWithTheirCountsAndFlags) {
  ASSERT_EQ(Row("display_get_width").index, 0);
  // The display segment ends at DISPLAY_FUNCTION_COUNT - 1, and draw_set_color takes the very next
  // index, so the colour and shape segment follows straight after.
  EXPECT_EQ(Row("draw_getpixel_ext").index, static_cast<int>(DISPLAY_FUNCTION_COUNT) - 1);
  EXPECT_EQ(Row("draw_set_color").index, static_cast<int>(DISPLAY_FUNCTION_COUNT));
  // The anti-aliasing rows come after the surface and skeleton rows, last.
  const int last = Row("skeleton_find_slot").index;
  EXPECT_EQ(last, Row("surface_copy_part").index + 43);
  EXPECT_EQ(Row("draw_enable_swf_aa").index, last + 1);
  EXPECT_EQ(Row("draw_get_swf_aa_level").index, last + 3);
  // the_numb must be last + 4, one past draw_get_swf_aa_level, so no row is registered after the
  // anti-aliasing rows.
  EXPECT_EQ(the_numb, last + 4);
  // Flag 1 on the display setters and the anti-aliasing rows only.
  const std::vector<std::string> flagged = {"display_set_size", "display_set_colordepth", "display_set_frequency",
                                            "display_set_all", "display_test_all", "display_reset"};
  // For every display row, the flag is true exactly when the name is one of the six in flagged.
  for (const ConditionalRegistration& row : g_DisplayFunctionRows) {
    const bool expected = std::find(flagged.begin(), flagged.end(), row.row.name) != flagged.end();
    EXPECT_EQ(row.row.flag, expected) << row.row.name;
  }
  for (const ConditionalRegistration& row : g_SwfAAFunctionRows) EXPECT_TRUE(row.row.flag) << row.row.name;
  for (const auto& [name, argc] : std::vector<std::pair<const char*, int>>{{"display_reset", 1},
                                                                           {"display_set_all", 4},
                                                                           {"window_view_mouse_set", 3},
                                                                           {"screen_save_part", 5},
                                                                           {"window_get_visible_rects", 4}})
    EXPECT_EQ(Row(name).argc, argc) << name;
  // Colour spellings share one handler and stand side by side.
  EXPECT_EQ(Row("window_set_colour").index, Row("window_set_color").index + 1);
  EXPECT_EQ(Row("window_set_colour").routine, Row("window_set_color").routine);
  EXPECT_EQ(Row("window_get_colour").routine, Row("window_get_color").routine);
}

TEST_F(DisplayWindowFunctions, DisplayQueriesAreFixedButTheScreenSize) {
  g_DisplayWidth = 1440;
  g_DisplayHeight = 900;
  struct Case {
    const char* name;
    double answer;
  } const cases[] = {
      {"display_get_width", 1440},
      {"display_get_height", 900},
      {"display_get_colordepth", 32},
      {"display_get_frequency", 60},
      {"display_get_orientation", 0},
      {"display_mouse_get_x", 0},
      {"display_mouse_get_y", 0},
      {"display_get_windows_vertex_buffer_method", 0},
      {"display_get_windows_alternate_sync", 0},
      {"window_get_showborder", 0},
      {"window_get_showicons", 0},
      {"window_get_stayontop", 0},
      {"window_get_sizeable", 0},
      {"window_get_visible", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Num(c.name), c.answer) << c.name;
  // Switches of another platform and the window decoration: accepted, answering 0 or nothing, changing nothing.
  const bool sleep = g_UseSleepTiming;
  for (const char* name : {"display_set_windows_vertex_buffer_method", "display_set_windows_alternate_sync",
                           "display_set_ui_visibility"})
    EXPECT_EQ(Num(name, {1}), 0) << name;
  for (const char* name :
       {"window_set_visible", "window_set_showborder", "window_set_showicons", "window_set_stayontop",
        "window_set_sizeable"})
    Do(name, {0});
  Do("display_mouse_set", {5, 6});
  Do("window_default");
  Do("window_view_mouse_set", {0, 5, 6});
  Do("window_views_mouse_set", {5, 6});
  // After every accepted no-op above, the window still reports visible, the host saw no call, and
  // no graphics reset was requested.
  EXPECT_EQ(Num("window_get_visible"), 1);
  EXPECT_TRUE(g_Visible);
  EXPECT_EQ(g_UseSleepTiming, sleep);
  EXPECT_TRUE(HostCalls().empty());
  EXPECT_EQ(g_DoReset, 0);
}

TEST_F(DisplayWindowFunctions, DisplaySettersAnswerOneAndFreeEverySurfaceButTheTest) {
  g_DisplayWidth = 1440;
  g_DisplayHeight = 900;
  struct Case {
    const char* name;
    std::vector<double> args;
    bool resets;
  } const cases[] = {
      {"display_set_size", {800, 600}, true},
      {"display_set_colordepth", {16}, true},
      {"display_set_frequency", {30}, true},
      {"display_set_all", {800, 600, 30, 16}, true},
      {"display_test_all", {800, 600, 30, 16}, false},
  };
  for (const Case& c : cases) {
    // A fresh 8 x 8 surface per case shows whether that setter frees surfaces. The free at the end
    // of the loop gives the next case a clean table.
    const int surface = GR_Surface_Create(8, 8, -1);
    ASSERT_TRUE(GR_Surface_Exists(surface));
    EXPECT_EQ(Num(c.name, c.args), 1) << c.name;
    EXPECT_EQ(GR_Surface_Exists(surface), !c.resets) << c.name;
    // The display stays as it was.
    EXPECT_EQ(Num("display_get_width"), 1440) << c.name;
    EXPECT_EQ(Num("display_get_height"), 900) << c.name;
    EXPECT_EQ(Num("display_get_colordepth"), 32) << c.name;
    EXPECT_EQ(Num("display_get_frequency"), 60) << c.name;
    GR_Surface_FreeAll();
  }
}

// One argument requests a reset and leaves g_Sync as it was; a second argument is written into
// g_Sync. g_DoReset is cleared in between to show the second call sets it again.
TEST_F(DisplayWindowFunctions, DisplayResetReadsTheVsyncWishOnlyWhenPassed) {
  g_Sync = 1;
  Do("display_reset", {0});
  EXPECT_EQ(g_DoReset, 1);
  EXPECT_EQ(g_Sync, 1);
  g_DoReset = 0;
  Do("display_reset", {4, 0});
  EXPECT_EQ(g_DoReset, 1);
  EXPECT_EQ(g_Sync, 0);
  Do("display_reset", {0, 1});
  EXPECT_EQ(g_Sync, 1);
}

TEST_F(DisplayWindowFunctions, TimingMethodAndSleepMargin) {
  g_UseSleepTiming = false;
  EXPECT_EQ(Num("display_get_timing_method"), 1);
  // 0 selects sleep timing and 1 turns it off; the getter answers the opposite of g_UseSleepTiming
  // as 1 or 0.
  Do("display_set_timing_method", {0});
  EXPECT_TRUE(g_UseSleepTiming);
  EXPECT_EQ(Num("display_get_timing_method"), 0);
  // Other values change nothing.
  Do("display_set_timing_method", {2});
  EXPECT_TRUE(g_UseSleepTiming);
  Do("display_set_timing_method", {-1});
  EXPECT_EQ(Num("display_get_timing_method"), 0);
  Do("display_set_timing_method", {1});
  EXPECT_FALSE(g_UseSleepTiming);
  EXPECT_EQ(Num("display_get_timing_method"), 1);

  Do("display_set_sleep_margin", {25});
  EXPECT_EQ(g_SleepMargin, 25);
  EXPECT_EQ(Num("display_get_sleep_margin"), 25);
}

TEST_F(DisplayWindowFunctions, DrawingSwitches) {
  Do("draw_enable_drawevent", {0});
  EXPECT_FALSE(Draw_Automatic);
  Do("draw_enable_drawevent", {1});
  EXPECT_TRUE(Draw_Automatic);

  Do("draw_enable_swf_aa", {1});
  EXPECT_TRUE(g_SWF_AA);
  Do("draw_enable_swf_aa", {0});
  EXPECT_FALSE(g_SWF_AA);
  EXPECT_EQ(Num("draw_get_swf_aa_level"), 1.0);
  // The level is held within 0 to 1: 1.5 becomes 1, -1 becomes 0, and NaN becomes 0. Values inside
  // the range, such as 0.25, are kept.
  for (const auto& [level, stored] : std::vector<std::pair<double, double>>{
           {1.5, 1.0}, {-1.0, 0.0}, {0.25, 0.25}, {0.0, 0.0}, {std::nan(""), 0.0}}) {
    Do("draw_set_swf_aa_level", {level});
    EXPECT_EQ(Num("draw_get_swf_aa_level"), stored) << level;
  }
}

TEST_F(DisplayWindowFunctions, CaptionColourCursorAndFullScreenAreStored) {
  EXPECT_EQ(Text("window_get_caption"), "");
  DoWith("window_set_caption", {MakeString("Rocks")});
  EXPECT_EQ(Text("window_get_caption"), "Rocks");
  DoWith("window_set_caption", {MakeString("")});
  EXPECT_EQ(Text("window_get_caption"), "");
  QJZSL_window_set_caption("Compiled");
  EXPECT_EQ(Text("window_get_caption"), "Compiled");
  // Each caption set, including the empty one and the direct QJZSL entry, reaches the host exactly
  // once, in order.
  EXPECT_EQ(HostCalls(), (std::vector<std::string>{"caption [Rocks]", "caption []", "caption [Compiled]"}));

  Do("window_set_color", {255});  // c_red
  EXPECT_EQ(Num("window_get_color"), 255);
  // The stored outside-view colour gets an opaque 0xFF top byte over the colour's 0x0000FF.
  EXPECT_EQ(g_OutsideViewColour, 0xFF0000FFu);
  Do("window_set_colour", {static_cast<double>(0x80ABCDEFu)});
  // The 0x80 high byte given is not returned: the getter answers only the 24 colour bits.
  EXPECT_EQ(Num("window_get_colour"), 0xABCDEF);

  Do("window_set_cursor", {-1});
  EXPECT_EQ(Num("window_get_cursor"), -1);

  EXPECT_EQ(Num("window_get_fullscreen"), 0);
  Do("window_set_fullscreen", {1});
  EXPECT_TRUE(wind_fullscreen);
  // Going fullscreen also requests a graphics reset.
  EXPECT_EQ(g_DoReset, 1);
  EXPECT_EQ(Num("window_get_fullscreen"), 1);

  Do("window_set_min_width", {320});
  Do("window_set_max_width", {1280});
  Do("window_set_min_height", {200});
  Do("window_set_max_height", {-1});
  // Limits are stored as given. -1 stays -1, which is also the value TearDown writes back.
  EXPECT_EQ((std::array<int, 4>{g_WindowMinWidth, g_WindowMaxWidth, g_WindowMinHeight, g_WindowMaxHeight}),
            (std::array<int, 4>{320, 1280, 200, -1}));
}

TEST_F(DisplayWindowFunctions, PlacementReachesTheHostOnlyWithRealSizes) {
  // A zero width or a negative height sends nothing at all, not even a partial change.
  Do("window_set_size", {0, 600});
  Do("window_set_size", {800, -5});
  EXPECT_TRUE(HostCalls().empty());
  Do("window_set_size", {800, 600});
  Do("window_set_position", {15, 25});
  Do("window_set_rectangle", {1, 2, 0, 100});
  Do("window_set_rectangle", {1, 2, 320, 200});
  Do("window_center");
  Do("window_mouse_set", {7, 8});
  // window_set_rectangle always sends the position. With a zero width, as in the first rectangle,
  // it sends no size; the second sends both.
  EXPECT_EQ(HostCalls(), (std::vector<std::string>{"size 800 600", "position 15 25", "position 1 2", "position 1 2",
                                                   "size 320 200", "centre", "warp 7 8"}));
  EXPECT_EQ(Num("window_get_x"), 40);
  EXPECT_EQ(Num("window_get_y"), 30);
  EXPECT_EQ(Num("window_get_width"), 800);
  EXPECT_EQ(Num("window_get_height"), 600);
}

TEST_F(DisplayWindowFunctions, VisibleRectsGiveEightNumbersPerScreen) {
  // Each screen adds eight numbers: the given rectangle clipped to that screen as x1, y1, x2, y2,
  // then the screen's own edges in the same form. With two screens, 1400..1500 splits into
  // 1400..1440 on the first and 1440..1500 on the second. The second screen is listed as 1440, 0,
  // 2880, 900: right and bottom edges, not its size.
  EXPECT_EQ(Array("window_get_visible_rects", {0, 0, 10, 10}), (std::vector<double>{0, 0, 10, 10, 0, 0, 1440, 900}));
  g_Screens = 2;
  EXPECT_EQ(Array("window_get_visible_rects", {1400, 0, 1500, 10}),
            (std::vector<double>{1400, 0, 1440, 10, 0, 0, 1440, 900,  //
                                 1440, 0, 1500, 10, 1440, 0, 2880, 900}));
  g_Screens = 0;
  EXPECT_TRUE(Array("window_get_visible_rects", {0, 0, 10, 10}).empty());
}

TEST_F(DisplayWindowFunctions, WindowMouseThroughTheViews) {
  const auto saved = std::make_tuple(g_DeviceWidth, g_DeviceHeight, g_ClientWidth, g_ClientHeight,
                                     g_ApplicationWidth, g_ApplicationHeight, g_KeepAspectRatio, g_bUsingAppSurface);
  // Device, client and application sizes all equal 640 x 480, so no scaling sits between the
  // window mouse and the views.
  g_DeviceWidth = g_ClientWidth = g_ApplicationWidth = 640;
  g_DeviceHeight = g_ClientHeight = g_ApplicationHeight = 480;
  g_KeepAspectRatio = false;
  g_bUsingAppSurface = true;
  auto room = std::make_unique<CRoom>();
  CRoom* savedRoom = Run_Room;
  Run_Room = room.get();
  room->m_pViews[0]->visible = true;
  room->m_pViews[0]->surface_id = -1;
  GR_Window_Views_Clear();
  // With the view and its window area both 640 x 480 there is no scale, so the mouse at 10, 20
  // maps to 10 + 100 = 110 and 20 + 50 = 70 through the offsets given here.
  GR_Window_View_Define(0, 0, 0, 640, 480, 100, 50, 640, 480, 0, -1, -1);
  g_MousePosX[0] = 10;
  g_MousePosY[0] = 20;

  EXPECT_EQ(Num("window_mouse_get_x"), 10);
  EXPECT_EQ(Num("window_mouse_get_y"), 20);
  EXPECT_EQ(Num("window_view_mouse_get_x", {0}), 110);
  EXPECT_EQ(Num("window_view_mouse_get_y", {0}), 70);
  // An undefined view gives the raw position.
  EXPECT_EQ(Num("window_view_mouse_get_x", {5}), 10);
  EXPECT_EQ(Num("window_view_mouse_get_y", {5}), 20);
  // The views together answer as mouse_x and mouse_y do.
  RValue mouseX = MakeUndefined(), mouseY = MakeUndefined();
  // The built-in variables are read with no instance, and their answers must match the
  // window_views_mouse_get calls.
  ASSERT_TRUE(GV_MouseX(nullptr, 0, &mouseX));
  ASSERT_TRUE(GV_MouseY(nullptr, 0, &mouseY));
  EXPECT_EQ(mouseX.val, 110);
  EXPECT_EQ(Num("window_views_mouse_get_x"), mouseX.val);
  EXPECT_EQ(Num("window_views_mouse_get_y"), mouseY.val);

  // Clears the views and mouse, then puts back the room and the sizes saved at the start, since
  // TearDown does not restore them.
  GR_Window_Views_Clear();
  g_MousePosX[0] = g_MousePosY[0] = 0;
  Run_Room = savedRoom;
  std::tie(g_DeviceWidth, g_DeviceHeight, g_ClientWidth, g_ClientHeight, g_ApplicationWidth, g_ApplicationHeight,
           g_KeepAspectRatio, g_bUsingAppSurface) = saved;
}

TEST(PixelRoutines, AlphaAndChannelSwapOnABlock) {
  // Each four bytes are one pixel. SetImageALPHA writes 255 into byte 3 of each pixel, and
  // ImageBGRAtoRGBA swaps bytes 0 and 2.
  const std::array<uint8_t, 16> start = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  struct Case {
    void (*routine)(uint8_t*, int, int);
    int w, h;
    std::array<uint8_t, 16> expected;
  } const cases[] = {
      {SetImageALPHA, 2, 2, {1, 2, 3, 255, 5, 6, 7, 255, 9, 10, 11, 255, 13, 14, 15, 255}},
      {ImageBGRAtoRGBA, 2, 2, {3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 15, 14, 13, 16}},
      // Only the w x h pixels given are touched.
      {SetImageALPHA, 2, 1, {1, 2, 3, 255, 5, 6, 7, 255, 9, 10, 11, 12, 13, 14, 15, 16}},
      {ImageBGRAtoRGBA, 0, 2, start},
  };
  for (const Case& c : cases) {
    // Every case starts from its own copy of the block, so no routine sees another's writes.
    std::array<uint8_t, 16> block = start;
    c.routine(block.data(), c.w, c.h);
    // The 2 x 1 case changes only the first eight bytes, and a width of 0 leaves the block
    // unchanged.
    EXPECT_EQ(block, c.expected) << c.w << "x" << c.h;
  }
}

}  // namespace
