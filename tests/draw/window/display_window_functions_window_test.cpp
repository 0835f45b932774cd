// The screen savers on the host's SDL window (run under xvfb-run): a drawn frame saved whole and in part,
// read back with the PNG codec, matches the window's drawing buffer made opaque and the golden picture; the
// window's client size is the host's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "code/function_table.h"
#include "core/string_nursery.h"
#include "draw/display_window_functions.h"
#include "draw/window_host.h"
#include "gfx/display_state.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/gl.h"
#include "gfx/graphics_display.h"
#include "gfx/graphics_flush.h"
#include "gfx/render_region.h"
#include "gfx/texture_table.h"
#include "gfx/vertex_batch.h"
#include "host/game_window.h"
#include "support/builtin_call.h"
#include "support/file_areas.h"
#include "support/gl_readback.h"
#include "support/golden_image.h"
#include "support/png_file.h"
#include "support/test_window.h"
#include "support/value_cells.h"

namespace {

void Quad(float x0, float y0, float x1, float y1, uint32_t colour) {
  auto* v = static_cast<SVertex*>(
      Graphics::AllocVerts(PRIMITIVE_TRIANGLE_STRIP, g_SolidWhiteTexturePtr, VERTEX_FORMAT_TEXTURED, 4));
  ASSERT_NE(v, nullptr);
  v[0] = {x0, y0, 0, colour, 0, 0};
  v[1] = {x1, y0, 0, colour, 1, 0};
  v[2] = {x0, y1, 0, colour, 0, 1};
  v[3] = {x1, y1, 0, colour, 1, 1};
}

RgbaImage Opaque(RgbaImage image) {
  for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image;
}

TEST(DisplayWindowFunctionsWindow, ScreenSaversWriteTheDrawnWindowOpaque) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server (run under xvfb-run)";
  std::string error;
  ASSERT_TRUE(OpenHiddenTestWindow(320, 200, error)) << error;
  ASSERT_TRUE(GR_D3D_Init(nullptr, 320, 200, 8));
  HostWindow_InstallHooks();
  FINALIZE_Code_Function();
  Function_AddRows(g_DisplayFunctionRows, DISPLAY_FUNCTION_COUNT);
  FileAreas areas;

  EXPECT_EQ(CallNumByName("window_get_width", {}, -1), 320);
  EXPECT_EQ(CallNumByName("window_get_height", {}, -1), 200);

  // A frame: half-transparent dark blue, a yellow block at the top left, a magenta one at the bottom right.
  ASSERT_TRUE(GR_D3D_Start_Frame());
  Graphics::Clear(0x80800000u, 1.0f, 0, 3);
  GR_D3D_Set_View_Area(0.0f, 0.0f, 320.0f, 200.0f, 0.0f);
  Quad(10, 10, 90, 60, 0xFF00FFFFu);
  Quad(250, 150, 320, 200, 0xFFFF00FFu);
  Graphics::Flush();
  const RgbaImage window = ReadFramebufferRgba(0, 0, 0, 320, 200);
  ASSERT_EQ(window.Pixel(0, 199)[3], 128) << "the clear leaves alpha below 255";

  CallForEffect("screen_save", {MakeString("frame.png")});
  // Above and right of the window: cut to the 20 x 45 corner at (300, 0).
  CallForEffect("screen_save_part", {MakeString("corner.png"), MakeReal(300), MakeReal(-5), MakeReal(50), MakeReal(50)});
  CallForEffect("screen_save_part", {MakeString("none.png"), MakeReal(320), MakeReal(0), MakeReal(50), MakeReal(50)});
  ASSERT_TRUE(GR_D3D_Finish_Frame(true));

  RgbaImage frame, corner;
  ASSERT_TRUE(ReadPngFile(areas.save() + "frame.png", frame));
  ASSERT_TRUE(ReadPngFile(areas.save() + "corner.png", corner));
  EXPECT_FALSE(areas.SaveHas("none.png"));
  EXPECT_EQ(frame.pixels, Opaque(window).pixels);
  EXPECT_EQ(frame.Pixel(20, 20), (std::array<uint8_t, 4>{255, 255, 0, 255}));
  EXPECT_EQ(frame.Pixel(300, 190), (std::array<uint8_t, 4>{255, 0, 255, 255}));
  EXPECT_TRUE(MatchesGolden(frame, "screen_save_window"));
  ASSERT_EQ(corner.width, 20);
  ASSERT_EQ(corner.height, 45);
  EXPECT_EQ(corner.pixels, Opaque(ReadFramebufferRgba(0, 300, 0, 20, 45)).pixels);
  HostGL_Swap();

  g_WindowHost = WindowHost_Defaults();
  FINALIZE_Code_Function();
  FINALIZE_StringNursery();
  FINALIZE_Graphics_Display();
  FINALIZE_Graphics_Texture();
  GR_D3D_End();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // The window and its context stay open to the end of the process (see the renderer's window test).
}

}  // namespace
