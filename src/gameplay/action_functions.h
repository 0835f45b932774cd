#pragma once
// The action built-ins: the script forms of the ready-made actions. Each acts on the calling instance (self);
// with the relative flag (Argument_Relative, set by action_set_relative for the rest of the event) the given
// positions, speeds, alarms and path and time-line values are added to the current ones. Errors go to the
// non-fatal error display and the action then does nothing else. Registered by action_function_table.cpp.
#include <cstdint>

#include "code/function_table.h"

// The private particle system of the particle actions and its 16 type and 16 emitter slots (-1: none).
namespace Function_Action {
constexpr int kSlots = 16;
extern int32_t part_syst;
extern int32_t part_type[kSlots];
extern int32_t part_emit[kSlots];
// System and every slot back to -1.
void Reset();
}  // namespace Function_Action

// The microseconds action_sleep waits for `milliseconds`: x 1000 rounded to the nearest integer, kept
// within 0 to 3 s before the conversion (NaN waits 0).
long Action_SleepMicroseconds(double milliseconds);

// No effect: the result stays as the caller preset it.
MX_BUILTIN(F_ActionUnknown);
// The questions, score, particle, drawing and resource-replacement actions are registered in their places
// through this one handler until their routines are registered; it leaves the result alone.
MX_BUILTIN(F_ActionAwaitingRoutine);

// Movement.
MX_BUILTIN(F_ActionSetSprite);
MX_BUILTIN(F_ActionSetRelative);
MX_BUILTIN(F_ActionMove);
MX_BUILTIN(F_ActionSetMotion);
MX_BUILTIN(F_ActionSetHspeed);
MX_BUILTIN(F_ActionSetVspeed);
MX_BUILTIN(F_ActionSetGravity);
MX_BUILTIN(F_ActionSetFriction);
MX_BUILTIN(F_ActionMovePoint);
MX_BUILTIN(F_ActionMoveTo);
MX_BUILTIN(F_ActionMoveStart);
MX_BUILTIN(F_ActionMoveRandom);
MX_BUILTIN(F_ActionSnap);
MX_BUILTIN(F_ActionWrap);
MX_BUILTIN(F_ActionReverseXDir);
MX_BUILTIN(F_ActionReverseYDir);
MX_BUILTIN(F_ActionMoveContact);
MX_BUILTIN(F_ActionBounce);
// Paths and steps.
MX_BUILTIN(F_ActionPath);
MX_BUILTIN(F_ActionPathEnd);
MX_BUILTIN(F_ActionPathPosition);
MX_BUILTIN(F_ActionPathSpeed);
MX_BUILTIN(F_ActionLinearStep);
MX_BUILTIN(F_ActionPotentialStep);
// Instances.
MX_BUILTIN(F_ActionKillObject);
MX_BUILTIN(F_ActionCreateObject);
MX_BUILTIN(F_ActionCreateObjectMotion);
MX_BUILTIN(F_ActionCreateObjectRandom);
MX_BUILTIN(F_ActionChangeObject);
MX_BUILTIN(F_ActionKillPosition);
// Sprites.
MX_BUILTIN(F_ActionSpriteSet);
MX_BUILTIN(F_ActionSpriteTransform);
MX_BUILTIN(F_ActionSpriteColor);
// Sounds.
MX_BUILTIN(F_ActionSound);
MX_BUILTIN(F_ActionEndSound);
MX_BUILTIN(F_ActionIfSound);
// Rooms, timing and time lines.
MX_BUILTIN(F_ActionAnotherRoom);
MX_BUILTIN(F_ActionCurrentRoom);
MX_BUILTIN(F_ActionPreviousRoom);
MX_BUILTIN(F_ActionNextRoom);
MX_BUILTIN(F_ActionIfPreviousRoom);
MX_BUILTIN(F_ActionIfNextRoom);
MX_BUILTIN(F_ActionSetAlarm);
MX_BUILTIN(F_ActionSleep);
MX_BUILTIN(F_ActionSetTimeline);
MX_BUILTIN(F_ActionSetTimelinePosition);
MX_BUILTIN(F_ActionSetTimelineSpeed);
MX_BUILTIN(F_ActionTimelineSet);
MX_BUILTIN(F_ActionTimelineStart);
MX_BUILTIN(F_ActionTimelinePause);
MX_BUILTIN(F_ActionTimelineStop);
// The game and messages.
MX_BUILTIN(F_ActionMessage);
MX_BUILTIN(F_ActionShowInfo);
MX_BUILTIN(F_ActionShowVideo);
MX_BUILTIN(F_ActionEndGame);
MX_BUILTIN(F_ActionRestartGame);
MX_BUILTIN(F_ActionSaveGame);
MX_BUILTIN(F_ActionLoadGame);

// Entries of compiled scripts, doing what their registered twins do.
void QJZSL_action_move(CInstance* self, const char* directions, float speed);
void QJZSL_action_set_gravity(CInstance* self, float direction, float amount);
void QJZSL_action_move_point(CInstance* self, float x, float y, float speed);
void QJZSL_action_reverse_xdir(CInstance* self);
void QJZSL_action_reverse_ydir(CInstance* self);
void QJZSL_action_path(CInstance* self, int path, float speed, int endAction, bool absolute);
void QJZSL_action_linear_step(CInstance* self, float x, float y, float speed, bool all);
void QJZSL_action_create_object(CInstance* self, int object, float x, float y);
void QJZSL_action_create_object_motion(CInstance* self, int object, float x, float y, float speed, float direction);
void QJZSL_action_change_object(CInstance* self, int object, bool performEvents);
void QJZSL_action_kill_object(CInstance* self);
void QJZSL_action_sound(int sound, bool loop);
void QJZSL_action_end_sound(int sound);
void QJZSL_action_next_room();
void QJZSL_action_set_alarm(CInstance* self, int steps, int alarm);
void QJZSL_action_end_game();
void QJZSL_action_restart_game();
void QJZSL_action_set_relative(bool relative);
