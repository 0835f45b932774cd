// The drawing actions on the headless context: one small scene of health bars, gradients, an arrow, life
// images and the score with its caption against its golden, and the high-score table of action_highscore_show
// inside its 200-pixel box in a 640 x 480 room.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "code/code.h"
#include "code/function_table.h"
#include "gameplay/action_function_table.h"
#include "gameplay/action_functions.h"
#include "gameplay/gameplay_lifecycle.h"
#include "gameplay/high_score.h"
#include "gfx/bitmap.h"
#include "gfx/bitmap32.h"
#include "gfx/gl/window_frame_fixture.h"
#include "resource/gl/text_gl_fixture.h"
#include "resource/sprite.h"
#include "room/room.h"
#include "runner/instance.h"
#include "runner/run_state.h"
#include "support/golden_image.h"

namespace {

// A 16 x 16 sprite of one frame: orange at the left fading to dark blue at the right, so its placement shows.
int LifeSprite() {
  const int index = Sprite_AddEmpty();
  CSprite* sprite = Sprite_Data(index);
  CBitmap32 frame(16, 16, 0x2080FFu, 0x402000u, 0);
  IBitmap* image = frame.CreateBitmap32();
  sprite->CreateFromBitmap(image, false, false, false, true, 0, 0, false);
  delete image;
  return index;
}

class ActionDrawGL : public TextGLTest {
 protected:
  void SetUp() override {
    TextGLTest::SetUp();
    INITIALIZE_Graphics_Draw();  // the circle tables of the ellipse
    Function_AddRows(g_ActionFunctionRegistrations, ACTION_FUNCTION_COUNT);
    RunState_Reset();
  }
  void TearDown() override {
    RunState_Reset();
    TextGLTest::TearDown();
  }
};

TEST_F(ActionDrawGL, HealthGradientsArrowLivesAndScore) {
  Health = 60;  // red to green: past yellow
  Call("action_draw_health", {Real(10), Real(10), Real(110), Real(20), Real(0), Real(0)});
  Health = 30;  // bar code 20 is black, on back code 4 (white)
  Call("action_draw_health", {Real(10), Real(28), Real(110), Real(38), Real(4), Real(20)});
  Call("action_draw_gradient_hor", {Real(124), Real(10), Real(244), Real(38), Real(0x0000FF), Real(0xFF0000)});
  Call("action_draw_gradient_vert", {Real(10), Real(48), Real(60), Real(104), Real(0x00FF00), Real(0xFFFFFF)});
  Call("action_draw_ellipse_gradient",
       {Real(72), Real(48), Real(152), Real(104), Real(0xFFFFFF), Real(0x0000FF)});
  Call("action_color", {Real(0x00FFFF)});
  Call("action_draw_arrow", {Real(164), Real(56), Real(244), Real(100), Real(16)});
  Lives = 3;
  Call("action_draw_life_images", {Real(10), Real(116), Real(LifeSprite())});
  Call("action_color", {Real(0xFFFFFF)});
  Score = 1250;
  Call("action_draw_score", {Real(10), Real(150), MakeString("Score: ")});
  EXPECT_TRUE(MatchesGolden(Picture(), "action_draw_scene"));
}

// With the relative flag the bar's corners add self's position.
TEST_F(ActionDrawGL, RelativePointsAddSelfsPosition) {
  Health = 100;
  CInstance self(40, 50, 0, 0, false);
  std::vector<RValue> args = {Real(0), Real(0), Real(100), Real(10), Real(0), Real(0)};
  RValue result = MakeUndefined();
  Argument_Relative = true;
  F_ActionDrawHealth(result, &self, nullptr, static_cast<int>(args.size()), args.data());
  Argument_Relative = false;
  const RgbaImage picture = Picture();
  // Drawn from (40, 50) to (140, 60): full health is green inside; nothing where the unshifted bar would be.
  EXPECT_EQ(picture.Pixel(90, 55)[1], 255);
  EXPECT_EQ(picture.Pixel(90, 55)[0], 0);
  EXPECT_EQ(picture.Pixel(20, 5)[1], 0);
}

class ActionHighscoreGL : public WindowFrameGLTest {
 protected:
  void SetUp() override {
    WindowFrameGLTest::SetUp();
    Function_AddRows(g_ActionFunctionRegistrations, ACTION_FUNCTION_COUNT);
    HighScore_Reset();
    INITIALIZE_Score();
  }
  void TearDown() override {
    HighScore_Reset();
    Run_Room = nullptr;
    WindowFrameGLTest::TearDown();
  }
};

TEST_F(ActionHighscoreGL, TheTableFillsTheBoxAroundTheRoomsCentre) {
  const char* names[] = {"ann", "bob", "cy", "dee", "eve", "fay", "gus", "hal", "ivy", "jo"};
  for (int i = 0; i < 10; ++i) HighScore_Add(names[i], 9000 - i * 900);
  CRoom room;
  room.m_width = 640;
  room.m_height = 480;
  Run_Room = &room;
  BeginFrame();
  Draw_Color = 0xFFFFFFFFu;
  std::vector<RValue> settings(11, Real(0));
  Call("action_highscore_show", settings);
  const RgbaImage frame = ReadFrame();
  const uint8_t* clear = frame.At(0, 0);
  int left = kWidth, right = -1, top = kHeight, bottom = -1;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (!std::equal(clear, clear + 3, frame.At(x, y))) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  // Names start at x 220, scores end at 420, the rows run down from 140 twenty pixels apart.
  EXPECT_GE(left, 220);
  EXPECT_LE(left, 224);
  EXPECT_LT(right, 420);
  EXPECT_GE(right, 410);
  EXPECT_GE(top, 140);
  EXPECT_LE(top, 146);
  EXPECT_GE(bottom, 320);
  EXPECT_LT(bottom, 340);
}

}  // namespace
