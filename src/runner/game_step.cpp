#include "runner/game_step.h"

#include "core/timing.h"
#include "runner/run_state.h"

int64_t g_ZSL_LastTime = 0;

void DoAStep() {
  const int64_t now = Timing_Time();
  g_ZSL_DeltaTime = now - g_ZSL_LastTime;
  g_ZSL_LastTime = now;
}

void StartGame() {}
void Run_EndGame() {}
void SwitchRoom(int) {}
void Command_LoadGame(const char*) {}
