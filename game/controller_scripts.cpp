// The event scripts of objectGame, the controller: score and lives, the rooms and their music, placing rocks
// and the ship, respawning, and the texts of every room.
#include "draw/text_functions.h"
#include "game_scripts.h"
#include "gameplay/game_functions.h"
#include "gameplay/instance_functions.h"
#include "runner/event/event_functions.h"
#include "script_support.h"

namespace meteorax {

namespace {

constexpr int kKeyEnter = 13;
// These object indices match ObjectIndex in game_description.h, and the room and music numbers
// below match RoomIndex and SoundIndex.
constexpr int kShip = 0, kRock = 1;
constexpr int kTitleRoom = 0, kWinRoom = 1, kLoseRoom = 2, kPlayRoom = 3;
constexpr int kPlayMusic = 0, kLoseMusic = 2, kTitleMusic = 3, kWinMusic = 4;
constexpr char kLayer[] = "Instances";
constexpr char kInstructions[] =
    "Score 2,000 Points to defeat the Asteroid Menace!\n\nUp: Move Forward\nDown: Move Backward\n"
    "Left/Right: Rotate Ship\nSpace: Blaster";

// instance_create_layer(x, y, "Instances", object) into `result`.
bool Create(CInstance* self, CInstance* other, QJRValue& result, QJRValue& x, QJRValue& y, QJRValue& object) {
  QJRValue layer;
  SetText(layer, kLayer);
  return Call(self, other, result, g_FUNC_instance_create_layer, x, y, layer, object);
}

// One coordinate in the outer 30 % band of an extent: choose(irandom_range(0, trunc(e x 0.3)),
// irandom_range(trunc(e x 0.7), e)).
QJRValue& OuterBand(QJRValue& result, const QJRValue& extent) {
  QJRValue low, high, bound;
  // In a 768-pixel room, low is drawn from 0 to 230 and high from 537 to 768, and Choose returns
  // one of them. Both random numbers are drawn on every call.
  bound = extent * 0.3;
  SetReal(low, QJZSL_irandom_range(0, INT32_RValue(&bound)));
  bound = extent * 0.7;
  SetReal(high, QJZSL_irandom_range(INT32_RValue(&bound), IntOf(extent)));
  return Choose(result, low, high);
}

// A rock away from the centre: x, then y, in the outer bands of the room.
bool PlaceRock(CInstance* self, CInstance* other) {
  static QJRValue rock = QJRValue::Real(kRock);
  QJRValue extent, x, y, created;
  Get(self, g_VAR_room_width, extent);
  OuterBand(x, extent);
  Get(self, g_VAR_room_height, extent);
  // Both coordinates lie in outer bands, so in the default room the rock starts in one of the four
  // corner regions, clear of the middle where the ship appears.
  OuterBand(y, extent);
  return Create(self, other, created, x, y, rock);
}

// alarm[n] = room_speed x seconds.
void SetAlarmSeconds(CInstance* self, int alarm, int seconds) {
  QJRValue speed, steps;
  Get(self, g_VAR_room_speed, speed);
  // At room speed 60, two seconds is 120 steps.
  steps = speed * seconds;
  Set(self, g_VAR_alarm, steps, alarm);
}

// Eight rocks, the two-second rock timer and the ship at (380, 385).
bool StartPlay(CInstance* self, CInstance* other) {
  static QJRValue shipX = QJRValue::Real(380), shipY = QJRValue::Real(385), ship = QJRValue::Real(kShip);
  // The loop runs eight times. The first failed create ends the setup before the timer is armed
  // and the ship is created.
  for (int i = -8; i < 0; ++i)
    if (!PlaceRock(self, other)) return false;
  SetAlarmSeconds(self, 0, 2);
  QJRValue created;
  return Create(self, other, created, shipX, shipY, ship);
}

// audio_play_sound(sound, 2, true): the music.
bool PlayMusic(CInstance* self, CInstance* other, QJRValue& sound) {
  // The loop flag is passed as 1.
  static QJRValue priority = QJRValue::Real(2), loop = QJRValue::Real(1);
  QJRValue result;
  return Call(self, other, result, g_FUNC_audio_play_sound, sound, priority, loop);
}

// room_goto(room); audio_stop_sound(0); audio_play_sound(music, 2, true).
bool EndPlay(CInstance* self, CInstance* other, QJRValue& room, QJRValue& music) {
  static QJRValue playMusic = QJRValue::Real(kPlayMusic);
  QJRValue result;
  // Each call runs only if the one before it succeeded. The play music (sound 0) is stopped before
  // the new music starts.
  if (!Call(self, other, result, g_FUNC_room_goto, room)) return false;
  if (!Call(self, other, result, g_FUNC_audio_stop_sound, playMusic)) return false;
  return PlayMusic(self, other, music);
}

// draw_text_transformed_color(x, y, text, scale, scale, 0, colour x 4, 1).
bool DrawScaled(CInstance* self, CInstance* other, QJRValue& x, QJRValue& y, const char* text, QJRValue& scale,
                QJRValue& colour) {
  static QJRValue angle = QJRValue::Real(0), alpha = QJRValue::Real(1);
  QJRValue string, result;
  SetText(string, text);
  // Passing the same colour for all four corners gives text of one uniform colour.
  return Call(self, other, result, g_FUNC_draw_text_transformed_color, x, y, string, scale, scale, angle, colour,
              colour, colour, colour, alpha);
}

// A screen of two or three centred texts: the title (scale, y 200), the instructions of the title room
// (draw_text at y 400), the prompt (scale, y 600).
bool DrawScreen(CInstance* self, CInstance* other, const char* title, QJRValue& titleScale, bool instructions,
                const char* prompt, QJRValue& promptScale, QJRValue& colour) {
  static QJRValue top = QJRValue::Real(200), middle = QJRValue::Real(400), bottom = QJRValue::Real(600);
  // Centred alignment holds for the whole screen and is put back to left alignment after the
  // prompt.
  QJZSL_draw_set_halign(1);
  QJRValue width, x, text, result;
  Get(self, g_VAR_room_width, width);
  x = width / 2;
  if (!DrawScaled(self, other, x, top, title, titleScale, colour)) return false;
  if (instructions) {
    SetText(text, kInstructions);
    if (!Call(self, other, result, g_FUNC_draw_text, x, middle, text)) return false;
  }
  if (!DrawScaled(self, other, x, bottom, prompt, promptScale, colour)) return false;
  QJZSL_draw_set_halign(0);
  return true;
}

// draw_text(20, y, label + string(value)).
bool DrawCounter(CInstance* self, CInstance* other, QJRValue& y, const char* label, const SVarRef& var) {
  static QJRValue left = QJRValue::Real(20);
  QJRValue value, text, joined, result;
  Get(self, var, value);
  // string(value) goes into text, which is then appended to the label.
  if (!Call(self, other, text, g_FUNC_string, value)) return false;
  SetText(joined, label);
  joined += text;
  return Call(self, other, result, g_FUNC_draw_text, left, y, joined);
}

}  // namespace

void zsl_Object_objectGame_Create_0(CInstance* self, CInstance*) {
  ScriptFrame frame("zsl_Object_objectGame_Create_0");
  QJRValue value;
  SetReal(value, 0);
  // Each new controller starts at score 0 with three lives.
  Set(self, g_VAR_score, value);
  SetReal(value, 3);
  Set(self, g_VAR_lives, value);
  QJZSL_draw_set_font(0);
}

void zsl_Object_objectGame_Alarm_0(CInstance* self, CInstance* other) {
  ScriptFrame frame("zsl_Object_objectGame_Alarm_0");
  static QJRValue zero = QJRValue::Real(0), one = QJRValue::Real(1), rock = QJRValue::Real(kRock);
  QJRValue room, s, side, extent, x, y, created;
  Get(self, g_VAR_room, room);
  // Outside the play room the alarm is not re-armed, so the rock timer stops there.
  if (!(room == kPlayRoom)) return;
  Get(self, g_VAR_speed, s);
  // The new speed is the controller's own speed plus one, read before the edge is chosen.
  s = s + 1;
  Choose(side, zero, one);
  // side is 0 or 1 at random: 0 places the rock on the left or right edge, 1 on the top or bottom
  // edge.
  if (side == 0) {
    // The left or right edge; the rock keeps the speed its create script gave it.
    Get(self, g_VAR_room_width, extent);
    Choose(x, zero, extent);
    Get(self, g_VAR_room_height, extent);
    SetReal(y, QJZSL_irandom_range(0, IntOf(extent)));
    if (!Create(self, other, created, x, y, rock)) return;
  } else {
    // The top or bottom edge, at speed s.
    Get(self, g_VAR_room_width, extent);
    SetReal(x, QJZSL_irandom_range(0, IntOf(extent)));
    Get(self, g_VAR_room_height, extent);
    Choose(y, zero, extent);
    if (!Create(self, other, created, x, y, rock)) return;
    // Only rocks on the top or bottom edge get this speed.
    SetOn(created, g_VAR_speed, s);
  }
  // After StartPlay's first two-second wait, one rock arrives per second. A failed create returns
  // before this line and leaves the alarm unset.
  SetAlarmSeconds(self, 0, 1);
}

void zsl_Object_objectGame_Alarm_1(CInstance* self, CInstance* other) {
  ScriptFrame frame("zsl_Object_objectGame_Alarm_1");
  static QJRValue rock = QJRValue::Real(kRock);
  QJRValue* rocks[] = {&rock};
  // instance_destroy with the rock object index as its one argument removes the rocks. StartPlay
  // then places eight new rocks, rearms the timer and creates a ship.
  QJZSL_instance_destroy(self, other, 1, rocks);
  if (Unwinding()) return;
  StartPlay(self, other);
}

void zsl_Object_objectGame_Step_0(CInstance* self, CInstance* other) {
  ScriptFrame frame("zsl_Object_objectGame_Step_0");
  static QJRValue enter = QJRValue::Real(kKeyEnter), playRoom = QJRValue::Real(kPlayRoom),
                  loseRoom = QJRValue::Real(kLoseRoom), winRoom = QJRValue::Real(kWinRoom),
                  loseMusic = QJRValue::Real(kLoseMusic), winMusic = QJRValue::Real(kWinMusic);
  QJRValue pressed, room, value, result;
  // Enter on the title screen goes to the play room; on the win or lose screen it restarts the
  // game.
  if (!Call(self, other, pressed, g_FUNC_keyboard_check_pressed, enter)) return;
  if (BOOL_RValue(&pressed)) {
    Get(self, g_VAR_room, room);
    if (room == kTitleRoom) {
      if (!Call(self, other, result, g_FUNC_room_goto, playRoom)) return;
    } else if (room == kWinRoom || room == kLoseRoom) {
      QJZSL_game_restart();
      if (Unwinding()) return;
    }
  }
  Get(self, g_VAR_lives, value);
  // Lives are checked before score. A failed switch to the lose room returns before the score is
  // read.
  if (value <= 0 && !EndPlay(self, other, loseRoom, loseMusic)) return;
  Get(self, g_VAR_score, value);
  // 2000 points is the target the title instructions name.
  if (value >= 2000) EndPlay(self, other, winRoom, winMusic);
}

void zsl_Object_objectGame_Other_4(CInstance* self, CInstance* other) {
  ScriptFrame frame("zsl_Object_objectGame_Other_4");
  static QJRValue titleMusic = QJRValue::Real(kTitleMusic), playMusic = QJRValue::Real(kPlayMusic);
  QJRValue room, playing, result;
  Get(self, g_VAR_room, room);
  // Title music starts on entering the title room. The room is read again before the play-room
  // test.
  if (room == kTitleRoom && !PlayMusic(self, other, titleMusic)) return;
  Get(self, g_VAR_room, room);
  if (!(room == kPlayRoom)) return;
  if (!Call(self, other, result, g_FUNC_audio_stop_sound, titleMusic)) return;
  if (!Call(self, other, playing, g_FUNC_audio_is_playing, playMusic)) return;
  // Play music starts only when it is not already playing, so a running copy is not doubled.
  if (!BOOL_RValue(&playing) && !PlayMusic(self, other, playMusic)) return;
  // Every start of the play room places fresh rocks, the rock timer and the ship.
  StartPlay(self, other);
}

void zsl_Object_objectGame_Draw_0(CInstance* self, CInstance* other) {
  ScriptFrame frame("zsl_Object_objectGame_Draw_0");
  // Colours are passed as plain numbers. The scales five, three, two and one size the titles and
  // prompts.
  static QJRValue green = QJRValue::Real(65280), cyan = QJRValue::Real(16776960), red = QJRValue::Real(255),
                  one = QJRValue::Real(1), two = QJRValue::Real(2), three = QJRValue::Real(3),
                  five = QJRValue::Real(5), scoreY = QJRValue::Real(20), livesY = QJRValue::Real(40);
  QJRValue room;
  Get(self, g_VAR_room, room);
  if (room == kTitleRoom) {
    DrawScreen(self, other, "Meteorax", five, true, "PRESS ENTER TO START", three, green);
  } else if (room == kWinRoom) {
    DrawScreen(self, other, "You Defeated the Asteroid Menace!", two, false, "PRESS ENTER TO PLAY AGAIN", one, cyan);
  } else if (room == kLoseRoom) {
    DrawScreen(self, other, "YOU DIED", three, false, "PRESS ENTER TO TRY AGAIN", one, red);
  } else if (room == kPlayRoom) {
    // Score is drawn at y 20 and lives at y 40, both at x 20. If the score draw fails, the lives
    // are not drawn.
    if (!DrawCounter(self, other, scoreY, "Score: ", g_VAR_score)) return;
    DrawCounter(self, other, livesY, "Lives: ", g_VAR_lives);
  }
}

void zsl_Object_objectGame_PreCreate_0(CInstance* self, CInstance* other) {
  ScriptFrame frame("zsl_Object_objectGame_PreCreate_0");
  // Pre-create only calls event_inherited.
  QJZSL_event_inherited(self, other);
}

}  // namespace meteorax
