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
#include "support/splash_picture.h"
#include "support/temp_directory.h"
#include "view_fixture.h"

namespace {

constexpr std::array<uint8_t, 4> kBlack = {0, 0, 0, 255};

// Whether a whole row (or column) of the picture has one colour.
bool LineIs(const RgbaImage& image, bool row, int index, const std::array<uint8_t, 4>& colour) {
  const int length = row ? image.width : image.height;
  for (int i = 0; i < length; ++i)
    if ((row ? image.Pixel(i, index) : image.Pixel(index, i)) != colour) return false;
  return true;
}

// The splash covers rows (or columns) first to last and the whole other extent; black bands lie outside.
void ExpectSplashSpans(const RgbaImage& image, bool rows, int first, int last) {
  EXPECT_TRUE(LineIs(image, rows, first - 1, kBlack));
  EXPECT_FALSE(LineIs(image, rows, first, kBlack));
  EXPECT_FALSE(LineIs(image, rows, last, kBlack));
  EXPECT_TRUE(LineIs(image, rows, last + 1, kBlack));
  const int across = rows ? image.width : image.height;
  EXPECT_FALSE(LineIs(image, !rows, 0, kBlack)) << "the full other extent";
  EXPECT_FALSE(LineIs(image, !rows, across - 1, kBlack));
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
  view.setSplashFile(WriteSplashPicture(dir, 1024, 512).c_str());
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
    ExpectSplashSpans(image, true, 100, 499);
    EXPECT_GT(image.Pixel(100, 150)[0], 200) << "upright: the red quarter at the top left";
    EXPECT_GT(image.Pixel(700, 450)[2], 200) << "the white quarter at the bottom right";
    EXPECT_TRUE(MatchesGolden(image, p.golden));
  }
}

TEST_F(SplashTest, ASquareSplashFillsTheHeightBetweenBandsLeftAndRight) {
  QJGLView& view = OpenView(800, 600);
  view.setSplashFile(WriteSplashPicture(dir, 512, 512).c_str());
  const RgbaImage image = DrawSplashFrame(view);
  // Clip x from -0.75 to 0.75: columns 100 to 699 of 800.
  ExpectSplashSpans(image, false, 100, 699);
  EXPECT_TRUE(MatchesGolden(image, "splash_square_gl2"));
}

TEST_F(SplashTest, AnUnknownPipelineOrAMissingPictureDrawsNothingAndStillPresents) {
  QJGLView& view = OpenView(800, 600);
  view.setSplashFile(WriteSplashPicture(dir, 1024, 512).c_str());
  g_UsingGL2 = 2;
  const RgbaImage nothing = DrawSplashFrame(view);
  EXPECT_TRUE(LineIs(nothing, true, 300, kBlack));
  EXPECT_TRUE(LineIs(nothing, false, 400, kBlack));

  g_UsingGL2 = 1;
  view.setSplashFile((dir / "missing.png").c_str());
  EXPECT_EQ(view.splash().width, 0);
  EXPECT_EQ(view.splash().height, 0);
  EXPECT_EQ(view.splash().tid, 0u);
  const unsigned long long swaps = HostGL_SwapCount();
  const RgbaImage empty = DrawSplashFrame(view);
  EXPECT_TRUE(LineIs(empty, true, 300, kBlack));
  EXPECT_EQ(HostGL_SwapCount(), swaps + 1);

  // Bytes that are no picture give the empty texture too.
  view.setSplashData("not a picture", 13);
  EXPECT_EQ(view.splash().tid, 0u);
}

TEST_F(SplashTest, TheSplashComesFromTheBundleWhenNoFileIsAtThePath) {
  const std::string root = dir / "Meteorax.app";
  std::filesystem::create_directories(root + "/Contents/Resources");
  std::filesystem::copy_file(WriteSplashPicture(dir, 64, 32), root + "/Contents/Resources/splash.png");
  LoadBundle(root);
  QJGLView& view = OpenView(128, 128);
  EXPECT_EQ(view.splash().width, 64) << "prepareGL loads splash.png from the bundle";
  EXPECT_EQ(view.splash().height, 32);
  EXPECT_NE(view.splash().tid, 0u);
}

}  // namespace
