#pragma once
// The game step and the room transitions the frame loop calls. Least forms until the game step and room
// transitions are built: the step only measures its delta time; starting, ending and switching do nothing.
#include <cstdint>

// The start time of the last step (microseconds).
extern int64_t g_ZSL_LastTime;

void DoAStep();
void StartGame();
void Run_EndGame();
void SwitchRoom(int room);
