#include "runner/game_step.h"

#include "core/timing.h"
#include "runner/run_state.h"
#include "runner/save_game.h"

int64_t g_ZSL_LastTime = 0;

void DoAStep() {
  const int64_t now = Timing_Time();
  g_ZSL_DeltaTime = now - g_ZSL_LastTime;
  g_ZSL_LastTime = now;
  // A load queued during the last step is carried out first, while no instance list is being walked.
  Check_LoadGameState();
}

void StartGame() {}
void Run_EndGame() {}
void SwitchRoom(int) {}
