// The window's size fitting and the screens' visible rectangles, on injected screens (no window needed).
#include "host/game_window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(GameWindowTest, TheContentSizeFitsTheUsableScreenWithItsAspectRatio) {
  const struct {
    float w, h, usableW, usableH, minH, fitW, fitH;
  } cases[] = {
      {1920, 1080, 1440, 900, 0, 1440, 810},   // too wide: the width decides
      {800, 1200, 1440, 900, 0, 600, 900},     // too tall: the height decides
      {800, 600, 1440, 900, 0, 800, 600},      // fits as it is
      {1440, 900, 1440, 900, 100, 1280, 800},  // the minimum height is kept free
      {3000, 1000, 1500, 400, 0, 1200, 400},   // both: narrowed first, then lowered
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    const ContentSize size = FitContentSize(c.w, c.h, c.usableW, c.usableH, c.minH);
    EXPECT_FLOAT_EQ(size.width, c.fitW);
    EXPECT_FLOAT_EQ(size.height, c.fitH);
  }
}

TEST(GameWindowTest, VisibleRectsGiveEachScreensPartAndItsOwnRectangle) {
  HostWindow_SetScreenList([] { return std::vector<SDL_Rect>{{0, 0, 1440, 900}, {1440, 0, 1920, 1080}}; });
  double* rects = nullptr;
  ASSERT_EQ(Display_Get_Visible_Rects(1500, 100, 1700, 300, &rects), 2);
  const std::vector<double> onSecond(rects, rects + 16);
  delete[] rects;
  EXPECT_EQ(onSecond, (std::vector<double>{0, 0, 0, 0, 0, 0, 1440, 900,  //
                                           1500, 100, 1700, 300, 1440, 0, 3360, 1080}));

  ASSERT_EQ(Display_Get_Visible_Rects(1000, 800, 2000, 1000, &rects), 2);
  const std::vector<double> across(rects, rects + 16);
  delete[] rects;
  EXPECT_EQ(across, (std::vector<double>{1000, 800, 1440, 900, 0, 0, 1440, 900,  //
                                         1440, 800, 2000, 1000, 1440, 0, 3360, 1080}));

  HostWindow_SetScreenList([] { return std::vector<SDL_Rect>{}; });
  rects = reinterpret_cast<double*>(1);
  EXPECT_EQ(Display_Get_Visible_Rects(0, 0, 10, 10, &rects), 0);
  EXPECT_EQ(rects, nullptr);
  HostWindow_SetScreenList(nullptr);
}

}  // namespace
