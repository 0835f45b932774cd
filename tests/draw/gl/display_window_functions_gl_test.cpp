// The screen savers and pixel reads by name on the headless context: screen_save writes the area the game
// image fills, opaque; screen_save_part clips against the window's client size; draw_getpixel reads through
// the window view being drawn; an unwritable name saves nothing and reports nothing.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "code/function_table.h"
#include "core/string_nursery.h"
#include "draw/display_window_functions.h"
#include "draw/window_views.h"
#include "gfx/application_surface.h"
#include "gfx/display_state.h"
#include "gfx/gl.h"
#include "gfx/gl/batch_gl_fixture.h"
#include "gfx/graphics_state.h"
#include "runner/load/game_flags.h"
#include "runner/run/run_state.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"
#include "support/file_areas.h"
#include "support/gl_readback.h"
#include "support/png_file.h"
#include "support/value_cells.h"

namespace {

class DisplayWindowFunctionsGL : public BatchGLTest {
 protected:
  void SetUp() override {
    BatchGLTest::SetUp();
    FINALIZE_Code_Function();
    Function_AddRows(g_DisplayFunctionRows, DISPLAY_FUNCTION_COUNT);
    saved_ = {g_KeepAspectRatio, g_bUsingAppSurface, g_ApplicationWidth, g_ApplicationHeight, Current_View};
    g_KeepAspectRatio = false;
    g_isVorn = false;
    GR_Window_Views_Clear();
    Paint();
  }
  void TearDown() override {
    GR_Window_Views_Clear();
    g_KeepAspectRatio = saved_.keep;
    g_bUsingAppSurface = saved_.app;
    g_ApplicationWidth = saved_.w;
    g_ApplicationHeight = saved_.h;
    Current_View = saved_.view;
    FINALIZE_Code_Function();
    FINALIZE_StringNursery();
    BatchGLTest::TearDown();
  }

  // The window: half-transparent blue, a red band down the left 40 columns, a green band over the top 20 rows
  // (GL counts rows from the bottom), so every rectangle read shows where it was taken.
  static void Fill(int x, int y, int w, int h, float r, float g, float b, float a) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, kGLTestHeight - y - h, w, h);
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  }
  static void Paint() {
    Fill(0, 0, kGLTestWidth, kGLTestHeight, 0, 0, 1, 0.25f);
    Fill(0, 0, 40, kGLTestHeight, 1, 0, 0, 0.5f);
    Fill(0, 0, kGLTestWidth, 20, 0, 1, 0, 0.75f);
  }

  // The window rectangle as the savers should write it: read back, made opaque.
  static RgbaImage Expected(int x, int y, int w, int h) {
    RgbaImage image = ReadFramebufferRgba(0, x, y, w, h);
    for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    return image;
  }
  static void Save(const char* name, std::vector<RValue> args) {
    args.insert(args.begin(), MakeString(name));
    const char* saver = args.size() == 1 ? "screen_save" : "screen_save_part";
    CallForEffect(saver, std::move(args));
  }
  static void SavePart(const char* name, double x, double y, double w, double h) {
    Save(name, {MakeReal(x), MakeReal(y), MakeReal(w), MakeReal(h)});
  }
  static double Pixel(const char* name, double x, double y) {
    std::vector<RValue> args{MakeReal(x), MakeReal(y)};
    RValue result = CallByName(name, args);
    const double v = result.val;
    FREE_RValue(&result);
    return v;
  }

  FileAreas areas_;
  struct {
    bool keep, app;
    int32_t w, h, view;
  } saved_{};
};

::testing::AssertionResult Saved(const FileAreas& areas, const char* name, const RgbaImage& expected) {
  if (!areas.SaveHas(name)) return ::testing::AssertionFailure() << name << " was not written";
  RgbaImage image;
  if (!ReadPngFile(areas.save() + name, image)) return ::testing::AssertionFailure() << name << " is no PNG";
  if (image.width != expected.width || image.height != expected.height)
    return ::testing::AssertionFailure() << name << " is " << image.width << "x" << image.height << ", not "
                                         << expected.width << "x" << expected.height;
  if (image.pixels != expected.pixels) return ::testing::AssertionFailure() << name << " has other pixels";
  return ::testing::AssertionSuccess();
}

TEST_F(DisplayWindowFunctionsGL, ScreenSaveWritesTheAreaTheGameFillsOpaque) {
  // Without keep-aspect: the whole drawable area.
  Save("whole.png", {});
  EXPECT_TRUE(Saved(areas_, "whole.png", Expected(0, 0, kGLTestWidth, kGLTestHeight)));
  // A 128 x 256 game kept in aspect: the letterboxed 128 columns in the middle.
  g_KeepAspectRatio = true;
  g_bUsingAppSurface = true;
  g_ApplicationWidth = 128;
  g_ApplicationHeight = 256;
  Save("boxed.png", {});
  EXPECT_TRUE(Saved(areas_, "boxed.png", Expected(64, 0, 128, kGLTestHeight)));
  // The window read is not changed by the alpha step.
  EXPECT_EQ(ReadFramebufferRgba(0, 0, 0, 1, 1).Pixel(0, 0)[3], 191);
}

TEST_F(DisplayWindowFunctionsGL, ScreenSavePartClipsAgainstTheWindow) {
  SavePart("inside.png", 30, 10, 20, 30);
  EXPECT_TRUE(Saved(areas_, "inside.png", Expected(30, 10, 20, 30)));
  // Left of the window: 40 x 50 taken at (0, 0).
  SavePart("left.png", -10, 0, 50, 50);
  EXPECT_TRUE(Saved(areas_, "left.png", Expected(0, 0, 40, 50)));
  // Past the right and bottom edges, and sizes at the end of the integer range: cut at the window's edge.
  SavePart("corner.png", 200, 230, INT_MAX, INT_MAX);
  EXPECT_TRUE(Saved(areas_, "corner.png", Expected(200, 230, 56, 26)));
  // Nothing left: nothing saved, and no arithmetic overflow on the way.
  struct Case {
    const char* name;
    double x, y, w, h;
  } const empty[] = {
      {"right.png", kGLTestWidth + 10, 0, 50, 50},
      {"below.png", 0, kGLTestHeight, 50, 50},
      {"flat.png", 0, 0, 0, 50},
      {"negative.png", 0, 0, 50, -3},
      {"far_left.png", INT_MIN, 0, INT_MIN, 10},
      {"far_up.png", 0, INT_MIN, 10, INT_MIN},
      {"too_far_left.png", -60, 0, 50, 50},
  };
  for (const Case& c : empty) {
    SavePart(c.name, c.x, c.y, c.w, c.h);
    EXPECT_FALSE(areas_.SaveHas(c.name)) << c.name;
  }
}

TEST_F(DisplayWindowFunctionsGL, AnUnwritableNameSavesNothingAndReportsNothing) {
  areas_.WriteSave("taken/inner.txt", "x");  // "taken" is a folder
  const std::string out = CaptureErrorOutput([] {
    Save("taken", {});
    SavePart("taken", 0, 0, 10, 10);
  });
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  EXPECT_FALSE(Code_Error_Occured);
  EXPECT_TRUE(areas_.SaveHas("taken/inner.txt"));
}

TEST_F(DisplayWindowFunctionsGL, GetPixelReadsThroughTheViewBeingDrawn) {
  // View 1 shows the room rectangle (1000, 2000, 32, 32) in the 64 x 64 port at (100, 50): room point
  // (1010, 2005) is port pixel (120, 60).
  GR_Window_View_Define(1, 100, 50, 64, 64, 1000, 2000, 32, 32, 0, -1, -1);
  Fill(120, 60, 1, 1, 10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 128 / 255.0f);
  Current_View = 1;
  EXPECT_EQ(Pixel("draw_getpixel", 1010, 2005), 0x1E140A);
  EXPECT_EQ(Pixel("draw_getpixel_ext", 1010, 2005), static_cast<double>(0x801E140Au));
  // Through a view that is not defined the room point is the pixel, rounded.
  Current_View = 5;
  EXPECT_EQ(Pixel("draw_getpixel_ext", 119.6, 60.2), static_cast<double>(0x801E140Au));
  // The bands: red (alpha 128 of 255) and blue (alpha 64) as 24-bit colours.
  EXPECT_EQ(Pixel("draw_getpixel", 5, 100), 0x0000FF);
  EXPECT_EQ(Pixel("draw_getpixel", 200, 100), 0xFF0000);
}

}  // namespace
