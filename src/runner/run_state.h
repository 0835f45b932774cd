#pragma once
// The run state of the game: the pending room change, the current room, the legacy score, lives and health
// with their window-caption settings, the cursor sprite, the game id, the frame counters and the runner's
// launch state.
#include <cstdint>

#include "core/rvalue.h"

// Pending room change codes besides a room index.
constexpr int32_t ROOM_CHANGE_NONE = -1;
constexpr int32_t ROOM_CHANGE_END_GAME = -100;
constexpr int32_t ROOM_CHANGE_RESTART = -200;
constexpr int32_t ROOM_CHANGE_LOAD = -300;
constexpr int32_t ROOM_CHANGE_STOP = -400;

// The pending room change, carried out by the frame loop after the current step.
extern int32_t New_Room;
extern int32_t Transition_Kind;  // legacy room transition kind, always 0
extern int32_t Current_View;     // view being drawn
extern bool Secure_Mode;         // legacy secure mode: always off

extern int32_t Score;
extern int32_t Lives;
extern double Health;
extern bool Score_ShowCaption;
extern bool Score_ShowCaptionSet;
extern bool Lives_ShowCaption;
extern bool Health_ShowCaption;
// Caption texts shown before score, lives and health; null while unset.
extern RefString* Score_Caption;
extern RefString* Lives_Caption;
extern RefString* Health_Caption;

extern int32_t Cursor_Sprite;  // -1 none
extern int32_t Game_Id;
extern int32_t Fps;               // frames completed in the last whole second
extern int64_t g_ZSL_DeltaTime;   // microseconds between the starts of the last two steps

// The runner is paused: the frame loop runs no game step.
extern bool Run_Paused;

// This game was started by another game; a fatal error then ends only this game.
extern bool g_bLaunchedFromPlayer;

// Requests a change to `room` after the current step (the transition is not used). A room that does not
// exist is the fatal error "Unexisting room number: <room>" and stops the game (New_Room = -400).
void Command_GotoRoom(int room, int transition);

// Puts the room change, room, score, lives, health, captions, cursor, game id and counters back to their
// start values and releases the captions.
void RunState_Reset();

// The platform's terminate hook, called when an error stops the game (nothing to do on this platform).
void Terminate();
