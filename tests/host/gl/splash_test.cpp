// The splash picture drawn by the view's frame bracket: proportional on both pipelines, nothing for an
// unknown pipeline value, and an empty texture when the picture is missing.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "gfx/gl_capabilities.h"
#include "host/gl_context.h"
#include "support/gl_readback.h"
#include "support/golden_image.h"
#include "support/png_file.h"
#include "support/temp_directory.h"
#include "view_fixture.h"

namespace {

constexpr std::array<uint8_t, 4> kBlack = {0, 0, 0, 255};

// A picture of four coloured quarters (red, green / blue, white from the top left) with a dark cross
// through its centre, so position, orientation and scale all show.
std::string WriteSplash(const TempDirectory& dir, int width, int height) {
  RgbaImage image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool right = x >= width / 2, bottom = y >= height / 2;
      std::array<uint8_t, 4> c = !bottom ? (right ? std::array<uint8_t, 4>{40, 200, 60, 255}
                                                  : std::array<uint8_t, 4>{220, 40, 40, 255})
                                         : (right ? std::array<uint8_t, 4>{240, 240, 240, 255}
                                                  : std::array<uint8_t, 4>{40, 60, 220, 255});
      if (std::abs(x - width / 2) < width / 32 || std::abs(y - height / 2) < height / 32)
        c = {30, 30, 30, 255};
      std::copy(c.begin(), c.end(), image.At(x, y));
    }
  }
  const std::string path = dir / ("splash_" + std::to_string(width) + "x" + std::to_string(height) + ".png");
  EXPECT_TRUE(WritePngFile(path, image));
  return path;
}

bool RowIs(const RgbaImage& image, int y, const std::array<uint8_t, 4>& colour) {
  for (int x = 0; x < image.width; ++x)
    if (image.Pixel(x, y) != colour) return false;
  return true;
}
bool ColumnIs(const RgbaImage& image, int x, const std::array<uint8_t, 4>& colour) {
  for (int y = 0; y < image.height; ++y)
    if (image.Pixel(x, y) != colour) return false;
  return true;
}

class SplashTest : public HeadlessViewTest {
 protected:
  void TearDown() override {
    g_UsingGL2 = 1;
    HeadlessViewTest::TearDown();
  }
  // One frame with the splash, read back before it is presented.
  RgbaImage DrawSplashFrame(QJGLView& view) {
    view.beginRender(true);
    RgbaImage image = ReadFramebufferRgba(0, 0, 0, 800, 600);
    view.endRender(true, 800, 600);
    return image;
  }
  TempDirectory dir;
};

// Both pipelines place a wide splash the same way: clip y from -0.6666 to 0.6666 on the programmable one,
// b = (600 - int(800 / 2)) / 2 = 100 view pixels on the fixed-function one; rows 100 to 499 of 600.
TEST_F(SplashTest, AWideSplashFillsTheWidthBetweenBandsAboveAndBelow) {
  QJGLView& view = OpenView(800, 600);
  view.setSplashFile(WriteSplash(dir, 1024, 512).c_str());
  ASSERT_EQ(view.splash().width, 1024);
  ASSERT_EQ(view.splash().height, 512);
  const struct {
    int pipeline;
    const char* golden;
  } pipelines[] = {{1, "splash_wide_gl2"}, {0, "splash_wide_fixed"}};
  for (const auto& p : pipelines) {
    SCOPED_TRACE(p.golden);
    g_UsingGL2 = p.pipeline;
    const RgbaImage image = DrawSplashFrame(view);
    EXPECT_TRUE(RowIs(image, 99, kBlack));
    EXPECT_FALSE(RowIs(image, 100, kBlack));
    EXPECT_FALSE(RowIs(image, 499, kBlack));
    EXPECT_TRUE(RowIs(image, 500, kBlack));
    EXPECT_FALSE(ColumnIs(image, 0, kBlack)) << "full width";
    EXPECT_FALSE(ColumnIs(image, 799, kBlack));
    EXPECT_GT(image.Pixel(100, 150)[0], 200) << "upright: the red quarter at the top left";
    EXPECT_GT(image.Pixel(700, 450)[2], 200) << "the white quarter at the bottom right";
    EXPECT_TRUE(MatchesGolden(image, p.golden));
  }
}

TEST_F(SplashTest, ASquareSplashFillsTheHeightBetweenBandsLeftAndRight) {
  QJGLView& view = OpenView(800, 600);
  view.setSplashFile(WriteSplash(dir, 512, 512).c_str());
  const RgbaImage image = DrawSplashFrame(view);
  // Clip x from -0.75 to 0.75: columns 100 to 699 of 800.
  EXPECT_TRUE(ColumnIs(image, 99, kBlack));
  EXPECT_FALSE(ColumnIs(image, 100, kBlack));
  EXPECT_FALSE(ColumnIs(image, 699, kBlack));
  EXPECT_TRUE(ColumnIs(image, 700, kBlack));
  EXPECT_FALSE(RowIs(image, 0, kBlack)) << "full height";
  EXPECT_FALSE(RowIs(image, 599, kBlack));
  EXPECT_TRUE(MatchesGolden(image, "splash_square_gl2"));
}

TEST_F(SplashTest, AnUnknownPipelineOrAMissingPictureDrawsNothingAndStillPresents) {
  QJGLView& view = OpenView(800, 600);
  view.setSplashFile(WriteSplash(dir, 1024, 512).c_str());
  g_UsingGL2 = 2;
  const RgbaImage nothing = DrawSplashFrame(view);
  EXPECT_TRUE(RowIs(nothing, 300, kBlack));
  EXPECT_TRUE(ColumnIs(nothing, 400, kBlack));

  g_UsingGL2 = 1;
  view.setSplashFile((dir / "missing.png").c_str());
  EXPECT_EQ(view.splash().width, 0);
  EXPECT_EQ(view.splash().height, 0);
  EXPECT_EQ(view.splash().tid, 0u);
  const unsigned long long swaps = HostGL_SwapCount();
  const RgbaImage empty = DrawSplashFrame(view);
  EXPECT_TRUE(RowIs(empty, 300, kBlack));
  EXPECT_EQ(HostGL_SwapCount(), swaps + 1);

  // Bytes that are no picture give the empty texture too.
  view.setSplashData("not a picture", 13);
  EXPECT_EQ(view.splash().tid, 0u);
}

TEST_F(SplashTest, TheSplashComesFromTheBundleWhenNoFileIsAtThePath) {
  const std::string root = dir / "Meteorax.app";
  std::filesystem::create_directories(root + "/Contents/Resources");
  std::filesystem::copy_file(WriteSplash(dir, 64, 32), root + "/Contents/Resources/splash.png");
  LoadBundle(root);
  QJGLView& view = OpenView(128, 128);
  EXPECT_EQ(view.splash().width, 64) << "prepareGL loads splash.png from the bundle";
  EXPECT_EQ(view.splash().height, 32);
  EXPECT_NE(view.splash().tid, 0u);
}

}  // namespace
