#pragma once
// One frame of the engine: pacing, frame count, audio tick, the game step between frame start and end, and
// the pending room change. Also the start of the game and the debugger's controls.
#include <cstdint>
#include <string>

#include "gfx/display_state.h"
#include "runner/run/frame_pacing.h"

// Inputs of pacing: the configured swap interval (g_Sync, gfx/display_state.h), pacing to the game speed,
// the sleep-timing flags (the host sets g_UseSleepTiming when it cannot set the swap interval), the
// display's refresh rate; renderer resets.
extern bool g_bRoomSpeedSync;
extern bool g_UseSleepTiming;
extern bool g_ForceSleepTiming;
extern double g_DisplayRefresh;
extern int32_t g_DoReset;
// This frame's speed and swap interval, and the loop's clock state.
extern int32_t g_RoomSpeed;
extern int32_t g_SyncInterval;
extern int64_t g_LastFrameTime;
extern FrameCounter g_FrameCounter;
// A game to launch next (empty: none) and the game to return to when it ends.
extern std::string g_pExecuteGame;
extern std::string g_pExitGame;
// The save folder of the game to launch and the one of the game that launches it (qjg_player_run).
extern std::string g_pNextSaveDirectory;
extern std::string g_pPrevSaveDirectory;

// One frame; returns the speed for the next frame (60 when the game stops).
int MainLoop_Process();
// Resets the loop's timing without starting the game.
void MainLoop_Init();
// Starts the game and the loop's timing.
void Run_Start();
// Debugger controls.
void Run_Pause();
void Run_Stop();
void Run_Step();
void SingleStep();
