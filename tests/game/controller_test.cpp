// The controller's scripts in a running game: rooms, music, spawning, respawning and the texts it draws.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "code/function_table.h"
#include "code/stack_trace.h"
#include "core/rvalue_conversions.h"
#include "gfx/text.h"
#include "game_world.h"
#include "support/builtin_call.h"
#include "runner/instance/instance_commands.h"
#include "script/js_exception.h"

namespace {

using namespace meteorax;

// Helpers for the controller's tests: finding the ship, the spawn-band check for rocks, starting a
// sound as a script would, and checking that music is playing.
class ControllerScripts : public GameWorld {
 protected:
  // Gives null unless exactly one live ship exists, so a test can tell a missing ship apart from a
  // duplicated one.
  static CInstance* Ship() {
    const std::vector<CInstance*> ships = Instances(kObjectShip);
    return ships.size() == 1 ? ships[0] : nullptr;
  }
  // x in [0, trunc(e x 0.3)] or [trunc(e x 0.7), e].
  static bool InOuterBand(double v, int extent) {
    // With extent 768: 768 x 0.3 = 230.4 truncates to 230 and 768 x 0.7 = 537.6 truncates to 537,
    // so the accepted values are [0, 230] and [537, 768].
    return (v >= 0 && v <= std::trunc(extent * 0.3)) || (v >= std::trunc(extent * 0.7) && v <= extent);
  }
  static void PlaySound(int sound) {
    // The second and third arguments are the ones ExpectMusic checks afterwards: priority 2 and
    // looping on.
    std::vector<RValue> args = {MakeReal(sound), MakeReal(2), MakeReal(1)};
    RValue result = CallByName("audio_play_sound", args);
    // The built-in's result is freed, so any value it holds is released.
    FREE_RValue(&result);
  }
  static void ExpectMusic(int sound) {
    const std::vector<CNoise*> v = Voices(sound);
    // Exactly one voice is required, so music started a second time fails here rather than
    // passing.
    ASSERT_EQ(v.size(), 1u) << sound;
    EXPECT_EQ(v[0]->m_priority, 2.0f);
    EXPECT_TRUE(v[0]->m_loop);
  }
};

TEST_F(ControllerScripts, TheTitleRoomStartsTheGameWithTheTitleMusic) {
  Start();
  EXPECT_EQ(Current_Room, kRoomTitle);
  CInstance* controller = Controller();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(Field(controller, "score"), 0);
  EXPECT_EQ(Field(controller, "lives"), 3);
  // The title room leaves font 0 selected for drawing.
  EXPECT_EQ(GR_Text_Get_Font(), 0);
  ExpectMusic(kSoundTitleMusic);
  EXPECT_TRUE(Voices(kSoundPlayMusic).empty());
}

TEST_F(ControllerScripts, ThePlayRoomSwitchesTheMusicAndPlacesEightRocksAwayFromTheCentreThenTheShip) {
  StartPlaying();
  EXPECT_TRUE(Voices(kSoundTitleMusic).empty());
  ExpectMusic(kSoundPlayMusic);
  CInstance* controller = Controller();
  // The play room's start arms alarm 0 with 120 frames.
  EXPECT_EQ(Field(controller, "alarm", 0), 120);
  const std::vector<CInstance*> rocks = Instances(kObjectRock);
  ASSERT_EQ(rocks.size(), 8u);
  CInstance* ship = Ship();
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ(Field(ship, "x"), 380);
  EXPECT_EQ(Field(ship, "y"), 385);
  for (CInstance* r : rocks) {
    EXPECT_TRUE(InOuterBand(Field(r, "xstart"), 768)) << Field(r, "xstart");
    EXPECT_TRUE(InOuterBand(Field(r, "ystart"), 768)) << Field(r, "ystart");
    // Each rock has a smaller id than the ship, so all eight rocks were created before it.
    EXPECT_LT(r->i_id, ship->i_id);
  }
}

TEST_F(ControllerScripts, ReenteringThePlayRoomKeepsTheMusicPlayingOnce) {
  Start();
  // The play music is already playing before Enter; the room start must not add a second voice.
  PlaySound(kSoundPlayMusic);
  Tap(13);
  ASSERT_EQ(Current_Room, kRoomPlay);
  ExpectMusic(kSoundPlayMusic);
}

TEST_F(ControllerScripts, AlarmZeroAddsARockOnAnEdgeOnlyInThePlayRoom) {
  Start();
  CInstance* controller = Controller();
  // Outside the play room, alarm 0 creates nothing and leaves the alarm at -1, so it is not
  // rearmed.
  RunCode(kCodeGameAlarm0, controller, controller);
  EXPECT_TRUE(Instances(kObjectRock).empty());
  EXPECT_EQ(Field(controller, "alarm", 0), -1);

  Tap(13);
  controller = Controller();
  for (int i = 0; i < 20; ++i) {
    const std::vector<CInstance*> before = Instances(kObjectRock);
    RunCode(kCodeGameAlarm0, controller, controller);
    const std::vector<CInstance*> after = Instances(kObjectRock);
    ASSERT_EQ(after.size(), before.size() + 1);
    // The new rock is taken to be the last live rock in room order.
    CInstance* rock = after.back();
    const double x = Field(rock, "x"), y = Field(rock, "y");
    EXPECT_TRUE(x == 0 || x == 768 || y == 0 || y == 768) << x << ", " << y;
    EXPECT_EQ(Field(rock, "speed"), 1);
    // Each run rearms alarm 0 at 60 frames, half the 120 set when the room starts.
    EXPECT_EQ(Field(controller, "alarm", 0), 60);
  }
}

TEST_F(ControllerScripts, AlarmOneReplacesEveryRockAndBringsANewShip) {
  StartPlaying();
  CInstance* controller = Controller();
  CInstance* ship = Ship();
  // The ship is hit first, as in play, before alarm 1 brings the next ship.
  RunCode(kCodeShipCollisionRock, ship, Instances(kObjectRock)[0]);
  CInstance* laser = Command_Create_Layer(kObjectLaser, 300, 300, kInstancesLayer);
  const std::vector<CInstance*> oldRocks = Instances(kObjectRock);
  // Alarm 0 is set to 7 beforehand, so the 120 checked below must come from alarm 1.
  SetField(controller, "alarm", 7, 0);
  RunCode(kCodeGameAlarm1, controller, controller);
  for (CInstance* r : oldRocks) EXPECT_TRUE(r->IsMarked());
  EXPECT_EQ(Instances(kObjectRock).size(), 8u);
  // Only rocks are replaced; a laser already in flight stays alive.
  EXPECT_FALSE(laser->IsMarked());
  EXPECT_EQ(Instances(kObjectDebris).size(), 200u);
  EXPECT_EQ(Field(controller, "alarm", 0), 120);
  CInstance* newShip = Ship();
  ASSERT_NE(newShip, nullptr);
  EXPECT_NE(newShip, ship);
  EXPECT_EQ(Field(newShip, "x"), 380);
  EXPECT_EQ(Field(newShip, "y"), 385);
}

TEST_F(ControllerScripts, EnterMovesFromTheTitleToPlayAndRestartsFromTheEndRooms) {
  Start();
  Tap(13);
  EXPECT_EQ(Current_Room, kRoomPlay);
  Tap(13);
  // Enter in the play room does not change the room.
  EXPECT_EQ(Current_Room, kRoomPlay);
  SetField(Controller(), "lives", 0);
  Frame();
  ASSERT_EQ(Current_Room, kRoomLose);
  Tap(13);
  EXPECT_EQ(Current_Room, kRoomTitle);
  ExpectMusic(kSoundTitleMusic);
  Tap(13);
  SetField(Controller(), "score", 2000);
  Frame();
  ASSERT_EQ(Current_Room, kRoomWin);
  Tap(13);
  EXPECT_EQ(Current_Room, kRoomTitle);
}

// Lives and score at the end of a play step, the room that follows and the music started there.
struct EndOfPlay {
  // Lives and score are doubles because SetField writes reals.
  double lives, score;
  int room;
  std::vector<int> started;
};

// Reuses the ControllerScripts helpers; each EndOfPlay value is one case.
class EndOfPlayRooms : public ControllerScripts, public testing::WithParamInterface<EndOfPlay> {};

TEST_P(EndOfPlayRooms, SwitchRoomAndMusic) {
  const EndOfPlay& c = GetParam();
  StartPlaying();
  SetField(Controller(), "lives", c.lives);
  SetField(Controller(), "score", c.score);
  Frame();
  EXPECT_EQ(Current_Room, c.room);
  EXPECT_TRUE(Voices(kSoundPlayMusic).empty());
  // Each sound in started must have exactly one looping voice at priority 2.
  for (int sound : c.started) ExpectMusic(sound);
  // The new room's controller starts the next game's counts.
  EXPECT_EQ(Field(Controller(), "lives"), 3);
  EXPECT_EQ(Field(Controller(), "score"), 0);
}

// Lives 0 or -1 with score under 2000 leads to the lose room; score 2000 leads to the win room;
// lives 0 with score 2500 meets both conditions, ends in the win room and leaves both the lose and
// the win music playing.
INSTANTIATE_TEST_SUITE_P(Game, EndOfPlayRooms,
                         testing::Values(EndOfPlay{0, 0, kRoomLose, {kSoundLoseMusic}},
                                         EndOfPlay{-1, 1999, kRoomLose, {kSoundLoseMusic}},
                                         EndOfPlay{3, 2000, kRoomWin, {kSoundWinMusic}},
                                         EndOfPlay{0, 2500, kRoomWin, {kSoundLoseMusic, kSoundWinMusic}}));

// What the text built-ins were asked to draw, with the alignment at the time.
struct TextCall {
  // Fields that draw_text does not take are recorded as 1, 1, 0 for scale and angle and -1 for
  // colours and alpha; the defaulted == lets whole frames compare as one vector.
  double x, y;
  std::string text;
  double xscale, yscale, angle;
  double colours[4];
  double alpha;
  int halign;
  bool operator==(const TextCall&) const = default;
};
// Global because the recorders are plain built-in function pointers with no state of their own.
std::vector<TextCall> g_texts;

std::string TextOf(const RValue& v) {
  // Non-string arguments become a marker text, so a mismatch shows in the failure output instead
  // of crashing.
  return KindOf(&v) == VALUE_STRING && v.pRefString != nullptr ? v.pRefString->m_thing : "<not a string>";
}
void RecordText(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  ASSERT_EQ(argc, 3);
  // The horizontal alignment is read at call time, so the record shows the alignment the script
  // had set when it drew.
  g_texts.push_back({REAL_RValue(&args[0]), REAL_RValue(&args[1]), TextOf(args[2]), 1, 1, 0, {-1, -1, -1, -1}, -1,
                     GR_Text_Get_HAlign()});
}
void RecordTransformedColour(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  ASSERT_EQ(argc, 11);
  TextCall c{REAL_RValue(&args[0]), REAL_RValue(&args[1]), TextOf(args[2]), REAL_RValue(&args[3]),
             REAL_RValue(&args[4]), REAL_RValue(&args[5]), {}, REAL_RValue(&args[10]), GR_Text_Get_HAlign()};
  for (int i = 0; i < 4; ++i) c.colours[i] = REAL_RValue(&args[6 + i]);
  g_texts.push_back(c);
}

class ControllerDraw : public ControllerScripts {
 protected:
  void SetUp() override {
    ControllerScripts::SetUp();
    // Cleared for each test, because g_texts outlives a single test.
    g_texts.clear();
  }
  // Starts the game with the recorders in the text built-ins' entries.
  void StartRecording() {
    Start();
    // Done after Start, so the loaded game's own entries are the ones replaced.
    Function_Replace("draw_text", RecordText);
    Function_Replace("draw_text_transformed_color", RecordTransformedColour);
  }
  static std::vector<TextCall> DrawnInOneFrame() {
    g_texts.clear();
    Frame();
    return g_texts;
  }
  static TextCall Scaled(double y, const char* text, double scale, double colour) {
    // Centred at x = 384 with alpha 1 and alignment 1, as the title and end rooms draw them.
    return {384, y, text, scale, scale, 0, {colour, colour, colour, colour}, 1, 1};
  }
};

TEST_F(ControllerDraw, EachRoomDrawsItsTexts) {
  StartRecording();
  const std::string instructions =
      "Score 2,000 Points to defeat the Asteroid Menace!\n\nUp: Move Forward\nDown: Move Backward\n"
      "Left/Right: Rotate Ship\nSpace: Blaster";
  EXPECT_EQ(DrawnInOneFrame(), (std::vector<TextCall>{Scaled(200, "Meteorax", 5, 65280),
                                                      {384, 400, instructions, 1, 1, 0, {-1, -1, -1, -1}, -1, 1},
                                                      Scaled(600, "PRESS ENTER TO START", 3, 65280)}));
  // After the draw the script resets the alignment to 0, so later drawing is not left centred.
  EXPECT_EQ(GR_Text_Get_HAlign(), 0);

  Tap(13);
  // In the play room, texts are left-aligned at x = 20, 20 pixels apart.
  const TextCall score{20, 20, "Score: 0", 1, 1, 0, {-1, -1, -1, -1}, -1, 0};
  const TextCall lives{20, 40, "Lives: 3", 1, 1, 0, {-1, -1, -1, -1}, -1, 0};
  EXPECT_EQ(DrawnInOneFrame(), (std::vector<TextCall>{score, lives}));
  RunCode(kCodeShipCollisionRock, Ship(), Instances(kObjectRock)[0]);
  std::vector<TextCall> hit = DrawnInOneFrame();
  ASSERT_EQ(hit.size(), 2u);
  // One hit costs 50 points and one life: the score goes from 0 to -50 and lives from 3 to 2.
  EXPECT_EQ(hit[0].text, "Score: -50");
  EXPECT_EQ(hit[1].text, "Lives: 2");

  SetField(Controller(), "score", 2000);
  Frame();
  ASSERT_EQ(Current_Room, kRoomWin);
  EXPECT_EQ(DrawnInOneFrame(), (std::vector<TextCall>{Scaled(200, "You Defeated the Asteroid Menace!", 2, 16776960),
                                                      Scaled(600, "PRESS ENTER TO PLAY AGAIN", 1, 16776960)}));
  // The first Enter goes from the win room back to the title, the second goes into the play room.
  Tap(13);
  Tap(13);
  SetField(Controller(), "lives", 0);
  Frame();
  ASSERT_EQ(Current_Room, kRoomLose);
  EXPECT_EQ(DrawnInOneFrame(), (std::vector<TextCall>{Scaled(200, "YOU DIED", 3, 255),
                                                      Scaled(600, "PRESS ENTER TO TRY AGAIN", 1, 255)}));
  EXPECT_EQ(GR_Text_Get_HAlign(), 0);
}

// A built-in that throws: the pending exception carries a string.
int g_throws = 0;
// Counts its calls so the test can show the script stopped at the first draw_text.
void Throw(RValue&, CInstance*, CInstance*, int, RValue*) {
  ++g_throws;
  RValue message{};
  QJSetString(&message, "thrown by a built-in");
  JS_ThrowValue(&message);
  // The local message is freed once the throw call returns.
  FREE_RValue(&message);
}

TEST_F(ControllerDraw, AnExceptionFromABuiltInLeavesTheScriptWithTheChainAsBefore) {
  StartPlaying();
  Function_Replace("draw_text", Throw);
  // The search routine is saved so it can be restored at the end, where later code expects it.
  void (*search)() = g_pJSUnwindExceptionStack;
  g_pJSUnwindExceptionStack = nullptr;  // no handler search: the exception stays pending
  // An outer frame stands in as the head; after the throw the head must point to it again, so the
  // script popped its own frame even though it did not finish.
  SQJStackTrace outer{nullptr, "outer", 1};
  SQJStackTrace::s_pStart = &outer;
  g_throws = 0;
  // Score and its text are string temporaries when draw_text throws; the lives line is never reached.
  RunCode(kCodeGameDraw, Controller(), Controller());
  EXPECT_EQ(g_throws, 1);
  EXPECT_EQ(SQJStackTrace::s_pStart, &outer);
  // Cleanup order: empty the chain, clear the pending exception, then restore the handler search.
  SQJStackTrace::s_pStart = nullptr;
  JS_ClearException();
  g_pJSUnwindExceptionStack = search;
}

}  // namespace
