#pragma once
// The action built-ins: the script forms of the ready-made actions. Each acts on the calling instance (self);
// with the relative flag (Argument_Relative, set by action_set_relative for the rest of the event) the given
// positions, speeds, alarms and path and time-line values are added to the current ones. Errors go to the
// non-fatal error display and the action then does nothing else. Registered by action_function_table.cpp.
#include <cstdint>

#include "code/function_table.h"
#include "runner/functions/action_particles.h"  // the particle actions' state (Function_Action)


// The microseconds action_sleep waits for `milliseconds`: x 1000 rounded to the nearest integer, kept
// within 0 to 3 s before the conversion (NaN waits 0).
long Action_SleepMicroseconds(double milliseconds);

// No effect: the result stays as the caller preset it.
MX_BUILTIN(F_ActionUnknown);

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
// Resources (action_question_functions.cpp): replacing a sprite, sound or background from a file with the
// flags it has.
MX_BUILTIN(F_ActionReplaceSprite);
MX_BUILTIN(F_ActionReplaceSound);
MX_BUILTIN(F_ActionReplaceBackground);
// Questions (action_question_functions.cpp): each answers a real 1 or 0, action_if its argument.
MX_BUILTIN(F_ActionIfEmpty);
MX_BUILTIN(F_ActionIfCollision);
MX_BUILTIN(F_ActionIf);
MX_BUILTIN(F_ActionIfNumber);
MX_BUILTIN(F_ActionIfObject);
MX_BUILTIN(F_ActionIfQuestion);
MX_BUILTIN(F_ActionIfDice);
MX_BUILTIN(F_ActionIfMouse);
MX_BUILTIN(F_ActionIfAligned);
// Code, variables, score, lives and health (action_question_functions.cpp; their drawing in
// action_draw_functions.cpp).
MX_BUILTIN(F_ActionExecuteScript);
MX_BUILTIN(F_ActionInherited);
MX_BUILTIN(F_ActionIfVariable);
MX_BUILTIN(F_ActionDrawVariable);
MX_BUILTIN(F_ActionSetScore);
MX_BUILTIN(F_ActionIfScore);
MX_BUILTIN(F_ActionDrawScore);
MX_BUILTIN(F_ActionHighscoreShow);
MX_BUILTIN(F_ActionHighscoreClear);
MX_BUILTIN(F_ActionSetLife);
MX_BUILTIN(F_ActionIfLife);
MX_BUILTIN(F_ActionDrawLife);
MX_BUILTIN(F_ActionDrawLifeImages);
MX_BUILTIN(F_ActionSetHealth);
MX_BUILTIN(F_ActionIfHealth);
MX_BUILTIN(F_ActionDrawHealth);
MX_BUILTIN(F_ActionSetCaption);
// Particles (action_particle_functions.cpp): the private system and its slots (runner/functions/action_particles.h).
MX_BUILTIN(F_ActionPartSystCreate);
MX_BUILTIN(F_ActionPartSystDestroy);
MX_BUILTIN(F_ActionPartSystClear);
MX_BUILTIN(F_ActionPartTypeCreateOld);
MX_BUILTIN(F_ActionPartTypeCreate);
MX_BUILTIN(F_ActionPartTypeColor);
MX_BUILTIN(F_ActionPartTypeLife);
MX_BUILTIN(F_ActionPartTypeSpeed);
MX_BUILTIN(F_ActionPartTypeGravity);
MX_BUILTIN(F_ActionPartTypeSecondary);
MX_BUILTIN(F_ActionPartEmitCreate);
MX_BUILTIN(F_ActionPartEmitDestroy);
MX_BUILTIN(F_ActionPartEmitBurst);
MX_BUILTIN(F_ActionPartEmitStream);
// The CD (no drive on this platform), the cursor and web pages (action_question_functions.cpp).
MX_BUILTIN(F_ActionCDPlay);
MX_BUILTIN(F_ActionCDStop);
MX_BUILTIN(F_ActionCDPause);
MX_BUILTIN(F_ActionCDResume);
MX_BUILTIN(F_ActionCDPresent);
MX_BUILTIN(F_ActionCDPlaying);
MX_BUILTIN(F_ActionSetCursor);
MX_BUILTIN(F_ActionWebpage);
// Drawing (action_draw_functions.cpp); every point is relative.
MX_BUILTIN(F_ActionDrawSprite);
MX_BUILTIN(F_ActionDrawBackground);
MX_BUILTIN(F_ActionDrawText);
MX_BUILTIN(F_ActionDrawTextTransformed);
MX_BUILTIN(F_ActionDrawRectangle);
MX_BUILTIN(F_ActionDrawGradientHor);
MX_BUILTIN(F_ActionDrawGradientVert);
MX_BUILTIN(F_ActionDrawEllipse);
MX_BUILTIN(F_ActionDrawEllipseGradient);
MX_BUILTIN(F_ActionDrawLine);
MX_BUILTIN(F_ActionDrawArrow);
MX_BUILTIN(F_ActionColor);
MX_BUILTIN(F_ActionFont);
MX_BUILTIN(F_ActionFullScreen);
MX_BUILTIN(F_ActionSnapshot);
MX_BUILTIN(F_ActionEffect);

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
bool QJZSL_action_if_number(int object, double number, int code);
bool QJZSL_action_if_variable(const RValue& a, const RValue& b, int code);
void QJZSL_action_fullscreen(int mode);

// The colour words of action_draw_health: the back colour of a back code and the minimum, middle and maximum
// colours of a bar code (24-bit, red in the low byte).
uint32_t Action_HealthBackColour(int code);
void Action_HealthBarColours(int code, uint32_t* minimum, uint32_t* middle, uint32_t* maximum);
