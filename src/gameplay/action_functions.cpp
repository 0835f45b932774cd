/*
 * The ready-made actions in two forms: script built-ins and direct entries for compiled scripts.
 * Each built-in reads its arguments by position, returns early where it needs a calling instance
 * and has none, and hands the work to instance setters or to the Command_ and Motion_ helpers.
 * Many built-ins forward to a QJZSL_ entry, so both forms share one body. The global
 * Argument_Relative, set by action_set_relative, is read directly by SetAlarm and
 * F_ActionSetMotion and through the Rel helpers elsewhere. Path and time-line values sit in a
 * per-instance record: reads fall back to a default when it is absent, and writes go through
 * PathAndTimeline().
 */
#include "gameplay/action_functions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "code/code.h"
#include "code/error.h"
#include "code/random.h"
#include "core/argument_getters.h"
#include "core/timing.h"
#include "gameplay/action_relative.h"
#include "gameplay/game_functions.h"
#include "gameplay/interaction_functions.h"
#include "gameplay/motion_functions.h"
#include "gameplay/motion_potential.h"
#include "gfx/graphics_display.h"
#include "input/io_state.h"
#include "room/room_draw_frame.h"
#include "room/room_table.h"
#include "runner/async/input_query.h"
#include "runner/functions/action_sound.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_commands.h"
#include "runner/instance/motion_commands.h"
#include "runner/object/object_type.h"
#include "runner/run/run_state.h"
#include "runner/step/room_commands.h"

namespace {
using action_relative::Rel;
using action_relative::RelX;
using action_relative::RelY;

// Passed to Move_RandomPlace as its number of tries.
constexpr int kRandomPlacementTries = 99;
// Used by action_move_contact when its maximum distance is 0 or negative, so the search still has
// a bound.
constexpr float kDefaultContactDistance = 1000.0f;
// Action_SleepMicroseconds clamps to this, so one action_sleep waits at most 3 seconds.
constexpr double kLongestSleepMicroseconds = 3000000.0;  // Timing_Sleep's own cap
// Passed as the target object of both the linear and the potential step.
constexpr int kAllSolid = -3;                             // the step planners' "no object" target
// The exact length the direction string of action_move must have: one character per key of a 3 x 3
// keypad.
constexpr int kMoveDirections = 9;
// Index of the middle key; drawing it stops the instance instead of turning it.
constexpr int kStopKey = 4;
// The direction of each key of the keypad text, bottom row first (the middle key stops).
constexpr float kKeyDirection[kMoveDirections] = {225.0f, 270.0f, 315.0f, 180.0f, 0.0f,
                                                  0.0f,   135.0f, 90.0f,  45.0f};


// Path and time-line fields as their built-in variables read them (the fallback without a record).
template <typename T>
float RecordField(const CInstance* self, T CPathAndTimeline::*field, float missing) {
  // Reads the member through a pointer to member and converts it to float, so one helper serves
  // int and float fields. With no record the caller's default comes back: 0 for path values, -1
  // for time-line position and speed.
  return self->m_pPathAndTimeline != nullptr ? static_cast<float>(self->m_pPathAndTimeline->*field) : missing;
}

// Only the given bits of m_InstFlags change; every other bit is kept.
void SetFlag(CInstance* self, uint32_t flag, bool on) {
  if (on)
    self->m_InstFlags |= flag;
  else
    self->m_InstFlags &= ~flag;
}

// Picks one key marked '1' at random and heads that way. For example, "000000001" always picks key
// 8 (45 degrees), while "000010000" always picks the stop key and ends with speed 0.
void Move(CInstance* self, const char* directions, float speed) {
  // A null string is reported and ignored, the same as a string whose length is not nine.
  if (directions == nullptr || std::strlen(directions) != kMoveDirections) {
    Error_Show_Action("Wrong argument to action_move().", false);
    return;
  }
  // A string with no '1' would make the draw loop below run forever, so it changes nothing.
  // Characters other than '1' count as unmarked keys.
  if (std::strchr(directions, '1') == nullptr || self == nullptr) return;
  // The speed is applied first; the stop key below overrides it with 0.
  self->SetSpeed(Rel(speed, self->i_speed));
  unsigned int key = 0;
  // Keys are drawn again until a marked one comes up; the strchr check above guarantees that one
  // exists.
  do {
    key = QJRandom(kMoveDirections);
  } while (directions[key] != '1');
  if (key == kStopKey) {
    self->SetDirection(0.0f);
    self->SetSpeed(0.0f);
    return;
  }
  // The table maps the key to an angle, e.g. key 0 (first character, bottom left) gives 225.
  self->SetDirection(kKeyDirection[key]);
}

// Coordinates are made relative only when there is a caller. Without one they are used as given,
// and the object is still created.
void CreateAt(CInstance* self, int object, float x, float y) {
  if (self != nullptr) {
    x = RelX(self, x);
    y = RelY(self, y);
  }
  Command_Create(object, x, y);
}

// Only the position is resolved against self; speed and direction go to Command_Create_Moving
// unchanged.
void CreateMoving(CInstance* self, int object, float x, float y, float speed, float direction) {
  if (self != nullptr) {
    x = RelX(self, x);
    y = RelY(self, y);
  }
  Command_Create_Moving(object, x, y, speed, direction);
}

// With the relative flag, the steps are added to the alarm's count only while that alarm is 0 or
// more. For example, relative 10 gives 15 on an alarm at 5, but 10 on an alarm at -1.
void SetAlarm(CInstance* self, int steps, int alarm) {
  if (self == nullptr) return;
  const int current = self->GetTimer(alarm);
  if (Argument_Relative && current >= 0) steps += current;
  self->SetTimer(alarm, steps);
}

void SetTimelineRunning(CInstance* self, bool running) {
  if (self != nullptr) SetFlag(self, INSTANCE_FLAG_TIMELINE_RUNNING, running);
}
}  // namespace

// For example, 1500 ms gives 1,500,000; 5000 ms is capped to 3,000,000. Both -2 and NaN give 0,
// because !(micro > 0) is true for each.
long Action_SleepMicroseconds(double milliseconds) {
  const double micro = milliseconds * 1000.0;
  if (!(micro > 0.0)) return 0;
  return static_cast<long>(std::nearbyint(std::min(micro, kLongestSleepMicroseconds)));
}

MX_BUILTIN(F_ActionUnknown) {}

// --- Movement ---

MX_BUILTIN(F_ActionSetSprite) {
  // Both arguments are read before the null check. The scale is applied to both axes only when it
  // is positive, so 0 or a negative value keeps the current scale.
  const int sprite = ArgInt32(argc, args, 0);
  const float scale = ArgFloat(argc, args, 1);
  if (self == nullptr) return;
  Command_SetSprite(self, sprite);
  if (scale > 0.0f) {
    self->SetImageScaleX(scale);
    self->SetImageScaleY(scale);
  }
}

// Changes the global flag that every later action reads, not a property of this instance.
MX_BUILTIN(F_ActionSetRelative) { QJZSL_action_set_relative(ArgBool(argc, args, 0)); }

MX_BUILTIN(F_ActionMove) {
  // The length and content checks are Move's.
  const char* directions = QJGetString(args, 0);
  QJZSL_action_move(self, directions, ArgFloat(argc, args, 1));
}

// In relative mode both values go to AddTo_Speed in one call, instead of each being combined
// through Rel. In absolute mode the direction is set before the speed.
MX_BUILTIN(F_ActionSetMotion) {
  const float direction = ArgFloat(argc, args, 0), speed = ArgFloat(argc, args, 1);
  if (self == nullptr) return;
  if (Argument_Relative) {
    self->AddTo_Speed(direction, speed);
    return;
  }
  self->SetDirection(direction);
  self->SetSpeed(speed);
}

MX_BUILTIN(F_ActionSetHspeed) {
  const float h = ArgFloat(argc, args, 0);
  // The argument is combined with the current hspeed through Rel before the setter.
  if (self != nullptr) self->SetHspeed(Rel(h, self->i_hspeed));
}

MX_BUILTIN(F_ActionSetVspeed) {
  const float v = ArgFloat(argc, args, 0);
  // Same as hspeed, for the vertical component.
  if (self != nullptr) self->SetVspeed(Rel(v, self->i_vspeed));
}

MX_BUILTIN(F_ActionSetGravity) {
  const float direction = ArgFloat(argc, args, 0), amount = ArgFloat(argc, args, 1);
  QJZSL_action_set_gravity(self, direction, amount);
}

MX_BUILTIN(F_ActionSetFriction) {
  const float amount = ArgFloat(argc, args, 0);
  // Friction is written straight to the field, with no setter call.
  if (self != nullptr) self->i_friction = Rel(amount, self->i_friction);
}

MX_BUILTIN(F_ActionMovePoint) {
  const float x = ArgFloat(argc, args, 0), y = ArgFloat(argc, args, 1), speed = ArgFloat(argc, args, 2);
  QJZSL_action_move_point(self, x, y, speed);
}

MX_BUILTIN(F_ActionMoveTo) {
  const float x = ArgFloat(argc, args, 0), y = ArgFloat(argc, args, 1);
  // Each coordinate is resolved against self separately before the single position change.
  if (self != nullptr) self->SetPosition(RelX(self, x), RelY(self, y));
}

MX_BUILTIN(F_ActionMoveStart) {
  // Returns to the start position stored on the instance.
  if (self != nullptr) self->SetPosition(self->i_xstart, self->i_ystart);
}

MX_BUILTIN(F_ActionMoveRandom) {
  const int hsnap = ArgInt32(argc, args, 0), vsnap = ArgInt32(argc, args, 1);
  // self is not checked here; Move_RandomPlace receives it as given.
  Move_RandomPlace(self, hsnap, vsnap, kRandomPlacementTries);
}

MX_BUILTIN(F_ActionSnap) {
  const float h = ArgFloat(argc, args, 0), v = ArgFloat(argc, args, 1);
  if (self != nullptr) Command_Snap(self, h, v);
}

MX_BUILTIN(F_ActionWrap) {
  const int direction = ArgInt32(argc, args, 0);
  // Direction 0 wraps horizontally, 1 vertically and 2 both. Any other value calls Command_Wrap
  // with both flags false.
  if (self != nullptr) Command_Wrap(self, direction == 0 || direction == 2, direction == 1 || direction == 2);
}

MX_BUILTIN(F_ActionReverseXDir) { QJZSL_action_reverse_xdir(self); }
MX_BUILTIN(F_ActionReverseYDir) { QJZSL_action_reverse_ydir(self); }

MX_BUILTIN(F_ActionMoveContact) {
  const float direction = ArgFloat(argc, args, 0);
  float maximum = ArgFloat(argc, args, 1);
  const bool all = ArgBool(argc, args, 2);
  if (self == nullptr) return;
  // A maximum of 0 or less becomes 1000, so 0 means a long search rather than none.
  if (maximum <= 0.0f) maximum = kDefaultContactDistance;
  Command_MoveContact(self, direction, maximum, all);
}

MX_BUILTIN(F_ActionBounce) {
  const bool precise = ArgBool(argc, args, 0), all = ArgBool(argc, args, 1);
  if (self != nullptr) Command_Bounce(self, precise, all);
}

// --- Paths and steps ---

MX_BUILTIN(F_ActionPath) {
  const int path = ArgInt32(argc, args, 0);
  const float speed = ArgFloat(argc, args, 1);
  const int endAction = ArgInt32(argc, args, 2);
  const bool absolute = ArgBool(argc, args, 3);
  // Same body as the compiled-script entry.
  QJZSL_action_path(self, path, speed, endAction, absolute);
}

MX_BUILTIN(F_ActionPathEnd) {
  // Assigns path index -1 with speed 0, scale 1 and end action 0.
  if (self != nullptr) self->Assign_Path(-1, 0.0f, 1.0f, 0.0f, false, 0);
}

MX_BUILTIN(F_ActionPathPosition) {
  const float position = ArgFloat(argc, args, 0);
  if (self != nullptr)
    self->SetPathPosition(Rel(position, RecordField(self, &CPathAndTimeline::i_pathposition, 0.0f)));
}

MX_BUILTIN(F_ActionPathSpeed) {
  const float speed = ArgFloat(argc, args, 0);
  if (self == nullptr) return;
  // The read never goes through PathAndTimeline(); only the write does.
  const float value = Rel(speed, RecordField(self, &CPathAndTimeline::i_pathspeed, 0.0f));
  self->PathAndTimeline()->i_pathspeed = value;
}

MX_BUILTIN(F_ActionLinearStep) {
  const float x = ArgFloat(argc, args, 0), y = ArgFloat(argc, args, 1), speed = ArgFloat(argc, args, 2);
  QJZSL_action_linear_step(self, x, y, speed, ArgBool(argc, args, 3));
}

MX_BUILTIN(F_ActionPotentialStep) {
  const float x = ArgFloat(argc, args, 0), y = ArgFloat(argc, args, 1), speed = ArgFloat(argc, args, 2);
  // Read as a number, so any positive value turns avoidAll on and 0 or a negative value leaves it
  // off.
  const bool avoidAll = ArgReal(argc, args, 3) > 0.0;
  if (self != nullptr) Motion_Potential_Step(self, RelX(self, x), RelY(self, y), speed, kAllSolid, avoidAll);
}

// --- Instances ---

MX_BUILTIN(F_ActionKillObject) { QJZSL_action_kill_object(self); }

MX_BUILTIN(F_ActionCreateObject) {
  const int object = ArgInt32(argc, args, 0);
  const float x = ArgFloat(argc, args, 1), y = ArgFloat(argc, args, 2);
  CreateAt(self, object, x, y);
}

MX_BUILTIN(F_ActionCreateObjectMotion) {
  const int object = ArgInt32(argc, args, 0);
  const float x = ArgFloat(argc, args, 1), y = ArgFloat(argc, args, 2);
  const float speed = ArgFloat(argc, args, 3), direction = ArgFloat(argc, args, 4);
  CreateMoving(self, object, x, y, speed, direction);
}

// Four object indices; indices with no object (e.g. -1 for an unused choice) are never picked.
MX_BUILTIN(F_ActionCreateObjectRandom) {
  int objects[4];
  for (int i = 0; i < 4; ++i) objects[i] = ArgInt32(argc, args, i);
  const float x = ArgFloat(argc, args, 4), y = ArgFloat(argc, args, 5);
  // When no argument names an existing object, nothing is created; this also keeps the draw loop
  // from running forever.
  if (std::none_of(std::begin(objects), std::end(objects), Object_Exists)) return;
  int object = -1;
  do {
    // Draws again until an existing object comes up. With 3, -1, -1, 7 only 3 or 7 can result.
    object = objects[QJRandom(4)];
  } while (!Object_Exists(object));
  CreateAt(self, object, x, y);
}

MX_BUILTIN(F_ActionChangeObject) {
  const int object = ArgInt32(argc, args, 0);
  QJZSL_action_change_object(self, object, ArgBool(argc, args, 1));
}

MX_BUILTIN(F_ActionKillPosition) {
  const float x = ArgFloat(argc, args, 0), y = ArgFloat(argc, args, 1);
  // Unlike creation, with no caller nothing is destroyed.
  if (self != nullptr) Command_DestroyAt(RelX(self, x), RelY(self, y));
}

// --- Sprites ---

MX_BUILTIN(F_ActionSpriteSet) {
  const int sprite = ArgInt32(argc, args, 0), subimage = ArgInt32(argc, args, 1);
  const float speed = ArgFloat(argc, args, 2);
  if (self == nullptr) return;
  Command_SetSprite(self, sprite);
  // A negative subimage keeps the current image index; the animation speed is always set.
  if (subimage >= 0) self->i_imageindex = static_cast<float>(subimage);
  self->i_imagespeed = speed;
}

MX_BUILTIN(F_ActionSpriteTransform) {
  const float xscale = ArgFloat(argc, args, 0), yscale = ArgFloat(argc, args, 1);
  const float angle = ArgFloat(argc, args, 2);
  const int mirror = ArgInt32(argc, args, 3);
  if (self == nullptr) return;
  self->SetImageScaleX(xscale);
  self->SetImageScaleY(yscale);
  self->SetImageAngle(angle);
  // Mirror 1 flips x, 2 flips y and 3 both, by negating the scale just set. For example, xscale 2
  // with mirror 1 ends at -2.
  if (mirror == 1 || mirror == 3) self->SetImageScaleX(-self->i_imagescalex);
  if (mirror == 2 || mirror == 3) self->SetImageScaleY(-self->i_imagescaley);
}

MX_BUILTIN(F_ActionSpriteColor) {
  const int colour = ArgInt32(argc, args, 0);
  const float alpha = ArgFloat(argc, args, 1);
  if (self == nullptr) return;
  self->i_imageblend = static_cast<uint32_t>(colour);
  // The flag update runs after each of the two field changes.
  self->UpdatePlainDrawFlag();
  self->i_imagealpha = alpha;
  self->UpdatePlainDrawFlag();
}

// --- Sounds ---

MX_BUILTIN(F_ActionSound) {
  const int sound = ArgInt32(argc, args, 0);
  QJZSL_action_sound(sound, ArgBool(argc, args, 1));
}

MX_BUILTIN(F_ActionEndSound) { QJZSL_action_end_sound(ArgInt32(argc, args, 0)); }

MX_BUILTIN(F_ActionIfSound) {
  const int sound = ArgInt32(argc, args, 0);
  // Answers a real 1 or 0.
  Result_SetReal(result, Action_SoundIsPlaying(sound) ? 1.0 : 0.0);
}

// --- Rooms, timing and time lines ---

MX_BUILTIN(F_ActionAnotherRoom) { Command_GotoRoom(ArgInt32(argc, args, 0), 0); }
MX_BUILTIN(F_ActionCurrentRoom) { Command_CurrentRoom(0); }
MX_BUILTIN(F_ActionPreviousRoom) { Command_PreviousRoom(0); }
MX_BUILTIN(F_ActionNextRoom) { QJZSL_action_next_room(); }
// 0 when the current room is the first one, otherwise 1.
MX_BUILTIN(F_ActionIfPreviousRoom) { Result_SetReal(result, Current_Room == Room_First() ? 0.0 : 1.0); }
// 0 when the current room is the last one, otherwise 1.
MX_BUILTIN(F_ActionIfNextRoom) { Result_SetReal(result, Current_Room == Room_Last() ? 0.0 : 1.0); }

MX_BUILTIN(F_ActionSetAlarm) {
  const int steps = ArgInt32(argc, args, 0), alarm = ArgInt32(argc, args, 1);
  QJZSL_action_set_alarm(self, steps, alarm);
}

// With redraw the room is drawn into the current frame, which is then shown, and a new frame begins.
MX_BUILTIN(F_ActionSleep) {
  const double milliseconds = ArgReal(argc, args, 0);
  // The redraw comes before the wait, so the frame it shows stays on screen during the sleep.
  if (ArgBool(argc, args, 1)) {
    Draw_Room();
    GR_D3D_Finish_Frame(true);
    GR_D3D_Start_Frame();
  }
  Timing_Sleep(Action_SleepMicroseconds(milliseconds));
}

MX_BUILTIN(F_ActionSetTimeline) {
  const int timeline = ArgInt32(argc, args, 0);
  const float position = ArgFloat(argc, args, 1);
  if (self == nullptr) return;
  CPathAndTimeline* record = self->PathAndTimeline();
  record->i_timelineindex = timeline;
  record->i_timelineposition = position;
  // Always starts the time line running; the loop flag is left as it was.
  SetTimelineRunning(self, true);
}

MX_BUILTIN(F_ActionSetTimelinePosition) {
  const float position = ArgFloat(argc, args, 0);
  if (self == nullptr) return;
  // The current position falls back to -1 when the instance has no record.
  const float value = Rel(position, RecordField(self, &CPathAndTimeline::i_timelineposition, -1.0f));
  self->PathAndTimeline()->i_timelineposition = value;
}

MX_BUILTIN(F_ActionSetTimelineSpeed) {
  const float speed = ArgFloat(argc, args, 0);
  if (self == nullptr) return;
  // Same fallback of -1 for the time-line speed.
  const float value = Rel(speed, RecordField(self, &CPathAndTimeline::i_timelinespeed, -1.0f));
  self->PathAndTimeline()->i_timelinespeed = value;
}

MX_BUILTIN(F_ActionTimelineSet) {
  const int timeline = ArgInt32(argc, args, 0);
  const float position = ArgFloat(argc, args, 1);
  const int start = ArgInt32(argc, args, 2), loop = ArgInt32(argc, args, 3);
  if (self == nullptr) return;
  CPathAndTimeline* record = self->PathAndTimeline();
  record->i_timelineindex = timeline;
  record->i_timelineposition = position;
  // A start value of 0 runs the time line at once; any other value leaves it stopped. Looping is
  // on only for exactly 1.
  SetTimelineRunning(self, start == 0);
  SetFlag(self, INSTANCE_FLAG_TIMELINE_LOOP, loop == 1);
}

MX_BUILTIN(F_ActionTimelineStart) { SetTimelineRunning(self, true); }
MX_BUILTIN(F_ActionTimelinePause) { SetTimelineRunning(self, false); }

MX_BUILTIN(F_ActionTimelineStop) {
  if (self == nullptr) return;
  // Unlike pause, stop also rewinds the position to 0.
  self->PathAndTimeline()->i_timelineposition = 0.0f;
  SetTimelineRunning(self, false);
}

// --- The game and messages ---

// The in-game message window with one "OK" button in the middle place.
MX_BUILTIN(F_ActionMessage) {
  const std::string text = MessageText(argc, args, 0);
  // When no panel callback is installed the message is skipped, but IO_Clear still runs.
  if (g_DialogHostPanels.messageShowMessage != nullptr)
    g_DialogHostPanels.messageShowMessage(text.c_str(), "", "OK", "");
  IO_Clear();
}

MX_BUILTIN(F_ActionShowInfo) { IO_Clear(); }

// Videos are not shown on this platform: only the splash settings keep the choice.
MX_BUILTIN(F_ActionShowVideo) {
  ArgString(argc, args, 0);
  const bool fullScreen = ArgBool(argc, args, 1);
  ArgBool(argc, args, 2);
  // The full-screen choice is stored in both splash options as opposites.
  splash_opt_fullscreen = fullScreen;
  splash_opt_inmain = !fullScreen;
  IO_Clear();
}

MX_BUILTIN(F_ActionEndGame) { QJZSL_action_end_game(); }
MX_BUILTIN(F_ActionRestartGame) { QJZSL_action_restart_game(); }

// Saving and loading by file name are game_save's and game_load's.
MX_BUILTIN(F_ActionSaveGame) { F_GameSave(result, self, other, argc, args); }
// Same result, self, other and arguments as a direct game_load call.
MX_BUILTIN(F_ActionLoadGame) { F_GameLoad(result, self, other, argc, args); }

// --- Entries of compiled scripts ---

void QJZSL_action_move(CInstance* self, const char* directions, float speed) { Move(self, directions, speed); }

void QJZSL_action_set_gravity(CInstance* self, float direction, float amount) {
  if (self == nullptr) return;
  // Direction and amount are each combined with their current value through Rel.
  self->i_gravitydir = Rel(direction, self->i_gravitydir);
  self->i_gravity = Rel(amount, self->i_gravity);
}

void QJZSL_action_move_point(CInstance* self, float x, float y, float speed) {
  if (self != nullptr) Command_MoveTowards(self, RelX(self, x), RelY(self, y), speed);
}

void QJZSL_action_reverse_xdir(CInstance* self) {
  // Negating hspeed through the setter mirrors the horizontal motion.
  if (self != nullptr) self->SetHspeed(-self->i_hspeed);
}

void QJZSL_action_reverse_ydir(CInstance* self) {
  if (self != nullptr) self->SetVspeed(-self->i_vspeed);
}

void QJZSL_action_path(CInstance* self, int path, float speed, int endAction, bool absolute) {
  // The absolute argument is inverted into Assign_Path's flag; scale 1 and the 0 argument are
  // fixed.
  if (self != nullptr) self->Assign_Path(path, speed, 1.0f, 0.0f, !absolute, endAction);
}

void QJZSL_action_linear_step(CInstance* self, float x, float y, float speed, bool all) {
  // The target is always kAllSolid; the all flag is passed on.
  if (self != nullptr) Motion_Linear_Step(self, RelX(self, x), RelY(self, y), speed, kAllSolid, all);
}

void QJZSL_action_create_object(CInstance* self, int object, float x, float y) { CreateAt(self, object, x, y); }

void QJZSL_action_create_object_motion(CInstance* self, int object, float x, float y, float speed,
                                       float direction) {
  CreateMoving(self, object, x, y, speed, direction);
}

void QJZSL_action_change_object(CInstance* self, int object, bool performEvents) {
  // performEvents goes straight to Command_Change.
  if (self != nullptr) Command_Change(self, object, performEvents);
}

void QJZSL_action_kill_object(CInstance* self) {
  if (self != nullptr) Command_Destroy(self);
}

void QJZSL_action_sound(int sound, bool loop) { Action_PlaySound(sound, loop); }
void QJZSL_action_end_sound(int sound) { Action_StopSound(sound); }
void QJZSL_action_next_room() { Command_NextRoom(0); }
void QJZSL_action_set_alarm(CInstance* self, int steps, int alarm) { SetAlarm(self, steps, alarm); }
void QJZSL_action_end_game() { Command_EndGame(); }
void QJZSL_action_restart_game() { Command_RestartGame(); }
// Argument_Relative stays set until the next call changes it.
void QJZSL_action_set_relative(bool relative) { Argument_Relative = relative; }
