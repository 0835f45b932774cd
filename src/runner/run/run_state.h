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

// This game was started by another game; a fatal error then ends only this game.
extern bool g_bLaunchedFromPlayer;

class CRoom;

// A game is running; frames run without steps while paused (the debugger); the debugger asked to exit.
extern bool Run_Running;
extern bool Run_Paused;
extern bool Run_Exit;
// The step draws the room and the frame is presented.
extern bool Draw_Automatic;
extern int32_t Cursor_Subimage;
// The saved game to load on a -300 room change (empty: none).
extern RefString* Load_GameName;

// One slot per room index holding the room object while it lives; a slot may hold the freed marker.
struct RunRoomList {
  int32_t length = 0;
  CRoom** items = nullptr;
};
extern RunRoomList Run_Room_List;
// The marker a slot of a freed room holds.
inline CRoom* const FREED_ROOM = reinterpret_cast<CRoom*>(static_cast<uintptr_t>(0xFEEEFEEE));
// Length 0 deletes every room held (except freed-marker slots) and empties the list; another length
// resizes it (new slots empty).
void Run_Room_List_SetLength(int32_t length);
// Sets the running room.
void Run_Room_Set(CRoom* room);

// The run state as module set-up leaves it, and its tear-down (captions, names, game id and GUID, the
// application surface, the global object and every remaining script object).
void INITIALIZE_Run_Global();
void FINALIZE_Run_Global();

// Requests a change to `room` after the current step (the transition is not used). A room that does not
// exist is the fatal error "Unexisting room number: <room>" and stops the game (New_Room = -400).
void Command_GotoRoom(int room, int transition);

// Puts the room change, room, score, lives, health, captions, cursor, game id and counters back to their
// start values and releases the captions.
void RunState_Reset();

// The platform's terminate hook, called when an error stops the game (nothing to do on this platform).
void Terminate();
