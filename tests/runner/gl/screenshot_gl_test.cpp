// The screenshot command reads the window region top row first and writes it as a PNG file in the save
// area; a name leading out of the save area writes nothing.
#include <gtest/gtest.h>

#include "gfx/display_state.h"
#include "gfx/gl.h"
#include "gfx/render_region.h"
#include "runner/instance/instance_commands.h"
#include "support/gl_fixture.h"
#include "support/file_areas.h"
#include "support/png_file.h"
#include "support/temp_directory.h"

namespace {

class ScreenShotGL : public GLTest {};

TEST_F(ScreenShotGL, WritesTheWindowTopRowFirst) {
  ASSERT_EQ(g_DeviceWidth, kGLTestWidth);
  // The top 16 rows red (GL counts rows from the bottom), the rest transparent black.
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, kGLTestHeight - 16, kGLTestWidth, 16);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  FileAreas areas;
  TempDirectory dir;
  // The host's context made the window region its drawable size.
  ASSERT_EQ(GR_Window_Get_Region_Width(), kGLTestWidth);
  ASSERT_EQ(GR_Window_Get_Region_Height(), kGLTestHeight);
  g_GraphicsInitialised = true;
  const bool written = Command_ScreenShot("shots/shot.png");
  const bool outside = Command_ScreenShot((dir / "shot.png").c_str());
  const bool up = Command_ScreenShot("../../../shot.png");
  g_GraphicsInitialised = false;
  ASSERT_TRUE(written);
  EXPECT_FALSE(outside);
  EXPECT_FALSE(up);
  EXPECT_EQ(ReadFileBytes(dir / "shot.png"), "");
  EXPECT_EQ(ReadFileBytes(areas.root() + "/shot.png"), "");
  RgbaImage image;
  ASSERT_TRUE(ReadPngFile(areas.save() + "shots/shot.png", image));
  EXPECT_EQ(image.width, kGLTestWidth);
  EXPECT_EQ(image.height, kGLTestHeight);
  EXPECT_EQ(image.Pixel(3, 0), (std::array<uint8_t, 4>{255, 0, 0, 255}));
  EXPECT_EQ(image.Pixel(3, 15), (std::array<uint8_t, 4>{255, 0, 0, 255}));
  EXPECT_EQ(image.Pixel(3, 16), (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

}  // namespace
