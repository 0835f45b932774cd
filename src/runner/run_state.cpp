/*
 * Defines the run-state globals with their start values, the room change request, which turns a
 * missing room into a fatal error and a stop code, and RunState_Reset, which restores those values
 * and releases the captions.
 */
#include "runner/run_state.h"

#include <cstdio>
#include <initializer_list>

#include "code/error.h"
#include "room/room_table.h"

int32_t New_Room = ROOM_CHANGE_NONE;
int32_t Transition_Kind = 0;
int32_t Current_View = 0;
bool Secure_Mode = false;
int32_t Score = 0;
int32_t Lives = -1;
double Health = 100.0;
bool Score_ShowCaption = true;
bool Score_ShowCaptionSet = false;
bool Lives_ShowCaption = false;
bool Health_ShowCaption = false;
RefString* Score_Caption = nullptr;
RefString* Lives_Caption = nullptr;
RefString* Health_Caption = nullptr;
int32_t Cursor_Sprite = -1;
int32_t Game_Id = 0;
int32_t Fps = 0;
int64_t g_ZSL_DeltaTime = 0;
bool Run_Paused = false;
bool g_bLaunchedFromPlayer = false;

// For a room that does not exist, the requested index is overwritten with ROOM_CHANGE_STOP (-400)
// after the error is shown.
void Command_GotoRoom(int room, int) {
  New_Room = room;
  Transition_Kind = 0;
  if (!Room_Exists(room)) {
    char message[64];
    std::snprintf(message, sizeof message, "Unexisting room number: %d", room);
    Error_Show_Action(message, true);
    New_Room = ROOM_CHANGE_STOP;
  }
}

// Run_Paused and g_bLaunchedFromPlayer are not reset here.
void RunState_Reset() {
  New_Room = ROOM_CHANGE_NONE;
  Current_Room = -1;
  Transition_Kind = 0;
  Current_View = 0;
  Score = 0;
  Lives = -1;
  Health = 100.0;
  Score_ShowCaption = true;
  Score_ShowCaptionSet = false;
  Lives_ShowCaption = false;
  Health_ShowCaption = false;
  for (RefString** caption : {&Score_Caption, &Lives_Caption, &Health_Caption}) {
    if (*caption != nullptr) (*caption)->dec();
    *caption = nullptr;
  }
  Cursor_Sprite = -1;
  Game_Id = 0;
  Fps = 0;
  g_ZSL_DeltaTime = 0;
}

void Terminate() {}
