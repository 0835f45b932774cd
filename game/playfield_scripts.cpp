// The event scripts of the playing field: the ship, the rocks, the lasers and the debris.
#include "game_scripts.h"
#include "gameplay/input_check_functions.h"
#include "gameplay/instance_functions.h"
#include "runner/event/event_functions.h"
#include "script_support.h"

namespace meteorax {

namespace {

// These are the key codes passed to the keyboard checks.
constexpr int kKeySpace = 32, kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40;
// These object indices follow the order given in game_scripts.h, and kController is objectGame.
constexpr int kRock = 1, kLaser = 2, kDebris = 3, kController = 4;
// This is the layer every instance created by these scripts goes on.
constexpr char kLayer[] = "Instances";

// instance_create_layer(x, y, "Instances", object) into `result`, at x and y read from `self`.
bool CreateAtSelf(CInstance* self, CInstance* other, QJRValue& result, QJRValue& object) {
  // These temporaries release what they hold when they go out of scope, on either return path.
  QJRValue x, y, layer;
  Get(self, g_VAR_x, x);
  Get(self, g_VAR_y, y);
  SetText(layer, kLayer);
  // A false result means a script exception is pending, so every caller stops at once.
  return Call(self, other, result, g_FUNC_instance_create_layer, x, y, layer, object);
}

// `count` debris at self's position (repeat counts from -count up to 0).
bool Debris(CInstance* self, CInstance* other, int count) {
  // The value is static so it is built once. It is a non-const lvalue because Call takes its
  // arguments by reference.
  static QJRValue debris = QJRValue::Real(kDebris);
  QJRValue created;
  // For example, a count of 200 runs i from -200 to -1, giving 200 instances. A count of 0 or less
  // creates none.
  for (int i = -count; i < 0; ++i)
    if (!CreateAtSelf(self, other, created, debris)) return false;
  return true;
}

// move_wrap(true, true, sprite_width / 2).
bool WrapHalfWidth(CInstance* self, CInstance* other) {
  // The same value of 1 turns on wrapping both horizontally and vertically.
  static QJRValue yes = QJRValue::Real(1);
  QJRValue width, result;
  Get(self, g_VAR_sprite_width, width);
  // For example, a sprite_width of 64 gives a margin of 32, so the instance wraps once half its
  // width has left the room.
  QJRValue margin = width / 2;
  return Call(self, other, result, g_FUNC_move_wrap, yes, yes, margin);
}

// instance_destroy() of self.
bool DestroySelf(CInstance* self, CInstance* other) {
  // With zero arguments, instance_destroy destroys self. Success is read from Unwinding because
  // the call returns nothing.
  QJZSL_instance_destroy(self, other, 0, nullptr);
  return !Unwinding();
}

}  // namespace

// Runs each step for the ship: the arrows turn it or push it, Space fires a laser, and the ship
// wraps at the room's edges.
void zsl_Object_objectShip_Step_0(CInstance* self, CInstance* other) {
  ScriptFrame frame("zsl_Object_objectShip_Step_0");
  static QJRValue four = QJRValue::Real(4), thrust = QJRValue::Real(0.05), reverse = QJRValue::Real(-0.05),
                  space = QJRValue::Real(kKeySpace), laser = QJRValue::Real(kLaser);
  QJRValue angle, result, pressed, created;
  if (QJZSL_keyboard_check(kKeyLeft)) {
    Get(self, g_VAR_image_angle, angle);
    // Left adds 4 degrees and Right subtracts 4, so holding both keys leaves the angle unchanged.
    angle += 4;
    Set(self, g_VAR_image_angle, angle);
  }
  if (QJZSL_keyboard_check(kKeyRight)) {
    Get(self, g_VAR_image_angle, angle);
    angle -= four;
    Set(self, g_VAR_image_angle, angle);
  }
  if (QJZSL_keyboard_check(kKeyUp)) {
    Get(self, g_VAR_image_angle, angle);
    // Each step adds 0.05 of speed along the facing. Down adds -0.05, which pushes against the
    // facing. Speed builds up while a key is held.
    if (!Call(self, other, result, g_FUNC_motion_add, angle, thrust)) return;
  }
  if (QJZSL_keyboard_check(kKeyDown)) {
    Get(self, g_VAR_image_angle, angle);
    if (!Call(self, other, result, g_FUNC_motion_add, angle, reverse)) return;
  }
  // The pressed check is true only on the step the key goes down, so holding Space fires one laser
  // rather than one per step.
  if (!Call(self, other, pressed, g_FUNC_keyboard_check_pressed, space)) return;
  if (BOOL_RValue(&pressed)) {
    if (!CreateAtSelf(self, other, created, laser)) return;
    Get(self, g_VAR_image_angle, angle);
    // The new laser moves along the ship's current facing.
    SetOn(created, g_VAR_direction, angle);
  }
  // The result is ignored because nothing follows in the script.
  WrapHalfWidth(self, other);
}

// Handles the ship being hit: it costs 50 points and one life, schedules the controller's alarm 1
// if lives remain, then plays a sound, destroys the ship and scatters 200 debris.
void zsl_Object_objectShip_Collision_5d7d5567_077b_42e9_a8ed_5728637123a2(CInstance* self, CInstance* other) {
  ScriptFrame frame("zsl_Object_objectShip_Collision_5d7d5567_077b_42e9_a8ed_5728637123a2");
  static QJRValue fifty = QJRValue::Real(50), one = QJRValue::Real(1), explodes = QJRValue::Real(1),
                  priority = QJRValue::Real(1), noLoop = QJRValue::Real(0);
  QJRValue value, result;
  Get(self, g_VAR_score, value);
  value -= fifty;
  Set(self, g_VAR_score, value);
  Get(self, g_VAR_lives, value);
  value -= one;
  Set(self, g_VAR_lives, value);
  {
    // The with-block targets every instance of objectGame. Inside it, controller is self.
    WithBlock with(self, other, kController);
    const bool done = with.Run([](CInstance* controller, CInstance*) {
      QJRValue lives, speed;
      Get(controller, g_VAR_lives, lives);
      // If the ship had one life before the hit, lives is now 0 and no alarm is set.
      if (lives > 0) {
        Get(controller, g_VAR_room_speed, speed);
        // This writes alarm[1] = room_speed. For example, at a room_speed of 60, alarm 1 fires 60
        // steps later.
        Set(controller, g_VAR_alarm, speed, 1);
      }
      return true;
    });
    // A false result here only means an exception is on its way out.
    if (!done) return;
  }
  if (!Call(self, other, result, g_FUNC_audio_play_sound, explodes, priority, noLoop)) return;
  // The debris is created afterwards, at the x and y that self still reports.
  if (!DestroySelf(self, other)) return;
  Debris(self, other, 200);
}

// PreCreate only runs the parent object's version of the event.
void zsl_Object_objectShip_PreCreate_0(CInstance* self, CInstance* other) {
  ScriptFrame frame("zsl_Object_objectShip_PreCreate_0");
  QJZSL_event_inherited(self, other);
}

// Each rock gets a random size from 1 to 3 (the sprite index that the laser's collision script
// uses as its size), a random heading and a random rotation from 0 to 359 inclusive, and a speed
// of 1.
void zsl_Object_objectRock_Create_0(CInstance* self, CInstance*) {
  ScriptFrame frame("zsl_Object_objectRock_Create_0");
  static QJRValue small = QJRValue::Real(1), medium = QJRValue::Real(2), large = QJRValue::Real(3);
  QJRValue value;
  Choose(value, small, medium, large);
  Set(self, g_VAR_sprite_index, value);
  SetReal(value, QJZSL_irandom_range(0, 359));
  Set(self, g_VAR_direction, value);
  SetReal(value, QJZSL_irandom_range(0, 359));
  Set(self, g_VAR_image_angle, value);
  SetReal(value, 1);
  Set(self, g_VAR_speed, value);
}

// The rock wraps first, then rotates one degree per step. If the wrap leaves an exception pending,
// the angle stays untouched.
void zsl_Object_objectRock_Step_0(CInstance* self, CInstance* other) {
  ScriptFrame frame("zsl_Object_objectRock_Step_0");
  if (!WrapHalfWidth(self, other)) return;
  QJRValue angle;
  Get(self, g_VAR_image_angle, angle);
  angle += 1;
  Set(self, g_VAR_image_angle, angle);
}

void zsl_Object_objectRock_PreCreate_0(CInstance* self, CInstance* other) {
  ScriptFrame frame("zsl_Object_objectRock_PreCreate_0");
  QJZSL_event_inherited(self, other);
}

// The laser's speed is set to 8, and sound 5 plays once per laser. The call's result is ignored
// because it is the last statement.
void zsl_Object_objectLaser_Create_0(CInstance* self, CInstance* other) {
  ScriptFrame frame("zsl_Object_objectLaser_Create_0");
  static QJRValue fired = QJRValue::Real(5), priority = QJRValue::Real(1), noLoop = QJRValue::Real(0);
  QJRValue value, result;
  SetReal(value, 8);
  Set(self, g_VAR_speed, value);
  Call(self, other, result, g_FUNC_audio_play_sound, fired, priority, noLoop);
}

// The laser destroys itself first. Then it runs a with-block on only the rock it hit, with the
// laser as other inside the block.
void zsl_Object_objectLaser_Collision_5d7d5567_077b_42e9_a8ed_5728637123a2(CInstance* self, CInstance* other) {
  ScriptFrame frame("zsl_Object_objectLaser_Collision_5d7d5567_077b_42e9_a8ed_5728637123a2");
  if (!DestroySelf(self, other)) return;
  QJRValue rockId;
  Get(other, g_VAR_id, rockId);
  // Using the rock's id rather than its object index limits the block to that one instance.
  WithBlock with(self, other, INT32_RValue(&rockId));
  with.Run([](CInstance* rock, CInstance* laser) {
    static QJRValue hit = QJRValue::Real(6), priority = QJRValue::Real(1), noLoop = QJRValue::Real(0),
                    rockObject = QJRValue::Real(kRock);
    QJRValue size, value, created, speed, result;
    // The rock is destroyed before its pieces are made, but the pieces still take its x, y and
    // speed.
    if (!DestroySelf(rock, laser)) return false;
    // Two pieces of the next size down at the hit rock's position, each one unit of speed faster than it.
    auto split = [&](int pieceSprite) {
      // This loop runs twice, for i = -2 and i = -1.
      for (int i = -2; i < 0; ++i) {
        if (!CreateAtSelf(rock, laser, created, rockObject)) return false;
        SetReal(value, pieceSprite);
        SetOn(created, g_VAR_sprite_index, value);
        Get(rock, g_VAR_speed, speed);
        // For example, a rock at speed 1 gives pieces at speed 2, and their pieces then move at 3.
        value = speed + 1;
        SetOn(created, g_VAR_speed, value);
      }
      return true;
    };
    auto addScore = [&](int points) {
      Get(rock, g_VAR_score, value);
      value += points;
      Set(rock, g_VAR_score, value);
    };
    Get(rock, g_VAR_sprite_index, size);
    // A size of 3 gives 10 points and two size-2 pieces, 2 gives 20 points and two size-1 pieces,
    // and 1 gives 30 points and no pieces. Any other value scores nothing but still gets the sound
    // and the debris.
    if (size == 3) {
      addScore(10);
      if (!split(2)) return false;
    } else if (size == 2) {
      addScore(20);
      if (!split(1)) return false;
    } else if (size == 1) {
      addScore(30);
    }
    if (!Call(rock, laser, result, g_FUNC_audio_play_sound, hit, priority, noLoop)) return false;
    // This scatters 50 debris. If it returns false, the with-block stops.
    return Debris(rock, laser, 50);
  });
}

// Only destroys the laser.
void zsl_Object_objectLaser_Other_0(CInstance* self, CInstance* other) {
  ScriptFrame frame("zsl_Object_objectLaser_Other_0");
  DestroySelf(self, other);
}

void zsl_Object_objectLaser_PreCreate_0(CInstance* self, CInstance* other) {
  ScriptFrame frame("zsl_Object_objectLaser_PreCreate_0");
  QJZSL_event_inherited(self, other);
}

void zsl_Object_objectDebris_Create_0(CInstance* self, CInstance*) {
  ScriptFrame frame("zsl_Object_objectDebris_Create_0");
  QJRValue value;
  // Each piece of debris flies off in a random direction at speed 1.
  SetReal(value, QJZSL_irandom_range(0, 359));
  Set(self, g_VAR_direction, value);
  SetReal(value, 1);
  Set(self, g_VAR_speed, value);
}

// Each step fades the debris by 0.01 and destroys it once alpha reaches 0 or less. From an alpha
// of 1, that takes about 100 steps.
void zsl_Object_objectDebris_Step_0(CInstance* self, CInstance* other) {
  ScriptFrame frame("zsl_Object_objectDebris_Step_0");
  static QJRValue fade = QJRValue::Real(0.01);
  QJRValue alpha;
  Get(self, g_VAR_image_alpha, alpha);
  alpha -= fade;
  Set(self, g_VAR_image_alpha, alpha);
  Get(self, g_VAR_image_alpha, alpha);
  if (alpha <= 0) DestroySelf(self, other);
}

void zsl_Object_objectDebris_PreCreate_0(CInstance* self, CInstance* other) {
  ScriptFrame frame("zsl_Object_objectDebris_PreCreate_0");
  QJZSL_event_inherited(self, other);
}

}  // namespace meteorax
