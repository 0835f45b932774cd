// The drawing actions on the headless context: one small scene of health bars, gradients, an arrow, life
// images and the score with its caption against its golden, and the high-score table of action_highscore_show
// inside its 200-pixel box in a 640 x 480 room.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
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
#include "resource/background.h"
#include "resource/sprite.h"
#include "room/room.h"
#include "runner/instance/instance.h"
#include "runner/run/run_state.h"
#include "support/golden_image.h"
#include "support/plain_frame_sprite.h"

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

// A 24 x 24 background: a dark blue border shading to a light blue centre.
int TileBackground() {
  const int index = Background_AddEmpty();
  CBitmap32 tile(24, 24, 0x603030u, 0xFFC080u, 2);
  IBitmap* image = tile.CreateBitmap32();
  Background_Data(index)->CreateFromBitmap(image, false, false, true, true);
  delete image;
  return index;
}

// Calls an action by name with self.
void ActOn(const char* name, CInstance* self, std::vector<RValue> args) {
  RValue result = MakeUndefined();
  BuiltinRoutine routine = RegisteredRoutine(name);
  ASSERT_NE(routine, nullptr) << name;
  routine(result, self, nullptr, static_cast<int>(args.size()), args.data());
  for (RValue& a : args) FREE_RValue(&a);
  FREE_RValue(&result);
}

// Tiled, the background repeats both ways over the room; untiled it is drawn once at the point.
TEST_F(ActionDrawGL, BackgroundsRepeatOnlyWhenTiled) {
  CRoom room;
  room.m_width = room.m_height = 256;
  Run_Room = &room;
  const int background = TileBackground();
  Call("action_draw_background", {Real(background), Real(100), Real(100), Real(0)});
  RgbaImage picture = Picture();
  EXPECT_GT(picture.Pixel(112, 112)[2], 0);
  EXPECT_EQ(picture.Pixel(90, 90)[2], 0);
  EXPECT_EQ(picture.Pixel(250, 250)[2], 0);
  Call("action_draw_background", {Real(background), Real(100), Real(100), Real(1)});
  picture = Picture();
  for (const auto& [x, y] : {std::pair{2, 2}, {250, 2}, {2, 250}, {250, 250}, {90, 90}})
    EXPECT_GT(picture.Pixel(x, y)[2], 0) << x << "," << y;
  Run_Room = nullptr;
  Background_Init();
}

// A background drawn once, sprite frames (one chosen by self's image), texts (a variable, the hash rule,
// transformed, right-aligned) and outlined and filled shapes.
TEST_F(ActionDrawGL, BackgroundSpritesTextsAndOutlines) {
  const int background = TileBackground();
  Call("action_draw_background", {Real(background), Real(220), Real(220), Real(0)});
  const int sprite = PlainFrameSprite(16, 16, {0x2020E0u, 0x20E020u, 0xE02020u})->m_index;  // red, green, blue
  CInstance self(0, 0, 0, 0, false);
  self.i_imageindex = 2.7f;
  ActOn("action_draw_sprite", &self, {Real(sprite), Real(10), Real(60), Real(-1)});  // frame 2
  ActOn("action_draw_sprite", &self, {Real(sprite), Real(30), Real(60), Real(0)});
  Call("action_draw_variable", {Real(7.25), Real(60), Real(56)});
  Call("action_draw_text", {MakeString("Two#lines"), Real(120), Real(56)});  // the hash rule
  Call("action_draw_text", {Real(1.5), Real(60), Real(76)});
  Call("action_draw_text_transformed", {MakeString("Turn"), Real(190), Real(110), Real(2), Real(1), Real(30)});
  Call("action_font", {Real(-1), Real(2)});
  Call("action_draw_text", {MakeString("right"), Real(250), Real(150)});
  Call("action_font", {Real(-1), Real(0)});
  Call("action_color", {Real(0x00FF00)});
  Call("action_draw_rectangle", {Real(10), Real(180), Real(60), Real(220), Real(1)});
  Call("action_draw_rectangle", {Real(70), Real(180), Real(100), Real(220), Real(0)});
  Call("action_color", {Real(0xFF00FF)});
  Call("action_draw_ellipse", {Real(110), Real(180), Real(170), Real(220), Real(1)});
  Call("action_draw_line", {Real(10), Real(240), Real(170), Real(230)});
  EXPECT_TRUE(MatchesGolden(Picture(), "action_draw_texts"));
  Background_Init();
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
