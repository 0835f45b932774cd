/*
 * Defines the run-state globals with their start values, and the module set-up and tear-down that
 * bring them there. INITIALIZE_Run_Global registers the built-in variables, then resets the state,
 * the launch flags and the room list. FINALIZE_Run_Global releases the captions and the saved-game
 * name, then frees the global object and all remaining script objects. Command_GotoRoom records a
 * room change that the frame loop carries out later, and RunState_Reset is shared by both set-up
 * and tear-down.
 */
#include "runner/run/run_state.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "code/error.h"
#include "core/memory_manager.h"
#include "core/variable_global.h"
#include "gfx/graphics_state.h"
#include "core/file_roots.h"
#include "room/room.h"
#include "runner/run/builtin_game.h"
#include "room/room_table.h"
#include "room/room_variables.h"
#include "runner/load/game_flags.h"
#include "script/object_base.h"

// Starts at ROOM_CHANGE_NONE (-1), so no change is pending until a request arrives.
int32_t New_Room = ROOM_CHANGE_NONE;
int32_t Transition_Kind = 0;
int32_t Current_View = 0;
bool Secure_Mode = false;
int32_t Score = 0;
// These start values match the ones RunState_Reset restores: Lives -1, Health 100.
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
bool g_bLaunchedFromPlayer = false;
bool Run_Running = false;
bool Run_Paused = false;
bool Run_Exit = false;
bool Draw_Automatic = true;
int32_t Cursor_Subimage = 0;
RefString* Load_GameName = nullptr;
RunRoomList Run_Room_List;

// Any length of 0 or less, negatives included, deletes every room held except empty and
// freed-marker slots, frees the array and sets the list back to {0, nullptr}. Only this path
// deletes rooms; a positive length just resizes the array through MemoryManager_SetLength.
void Run_Room_List_SetLength(int32_t length) {
  if (length <= 0) {
    for (int32_t i = 0; i < Run_Room_List.length; ++i) {
      CRoom* room = Run_Room_List.items[i];
      if (room != nullptr && room != FREED_ROOM) delete room;
    }
    MemoryManager::Free(Run_Room_List.items);
    Run_Room_List = RunRoomList{};
    return;
  }
  MemoryManager_SetLength(&Run_Room_List.items, sizeof(CRoom*) * static_cast<size_t>(length), MX_TAG);
  Run_Room_List.length = length;
}

void Run_Room_Set(CRoom* room) { Run_Room = room; }

void INITIALIZE_Run_Global() {
  // Before the registry is filled (module set-up registers the built-in variables after this).
  Runner_ProvideBuiltinVariables();
  Room_ProvideBuiltinVariables();
  RunState_Reset();
  // Chained assignment clears all three flags at once, because RunState_Reset does not touch them.
  Run_Running = Run_Paused = Run_Exit = false;
  Draw_Automatic = true;
  Cursor_Subimage = 0;
  Run_Room = nullptr;
  // Empties any room list left from an earlier run, deleting the rooms it held.
  Run_Room_List_SetLength(0);
  g_ApplicationSurface = NO_APPLICATION_SURFACE;
  g_ApplicationWidth = g_ApplicationHeight = -1;
}

void FINALIZE_Run_Global() {
  // RunState_Reset comes first so that the caption strings lose their references before the script
  // objects are freed below.
  RunState_Reset();  // frees the captions, Game_Id 0
  if (Load_GameName != nullptr) Load_GameName->dec();
  Load_GameName = nullptr;
  memset(Game_GUID, 0, sizeof Game_GUID);
  g_ApplicationSurface = NO_APPLICATION_SURFACE;
  g_ApplicationWidth = g_ApplicationHeight = -1;
  // The global object is freed on its own before FreeAll, and the scope head is cleared with it.
  if (g_pGlobal != nullptr) QJObjectBase::Free(g_pGlobal, false);
  g_pGlobal = nullptr;
  g_pScopeHead = nullptr;
  QJObjectBase::FreeAll();
  SetGameFileName(nullptr);
  ForgetWorkingDirectory();
}

// New_Room is set before the existence check. For a missing room 7, the error shows "Unexisting
// room number: 7" and New_Room then becomes -400. The 64-byte buffer fits the 24-character prefix
// plus any int.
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

// Cursor_Subimage and the Run_ flags are left alone here; the callers reset them themselves.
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
  // Each caption is released and then nulled, so a second reset does not release it again.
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
