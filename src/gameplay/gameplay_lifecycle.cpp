#include "gameplay/gameplay_lifecycle.h"

#include "gameplay/mp_grid.h"
#include "gameplay/path.h"
#include "gameplay/timeline.h"

void INITIALIZE_Path() { Path_FreeAll(); }
void INITIALIZE_Score() {}
void FINALIZE_Score() {}
void FINALIZE_Motion_Grid() { Motion_Grid_FreeAll(); }
void FINALIZE_Timeline_Main() { TimeLine_FreeAll(); }
void HighScore_InitLoad() {}
void InitActionFunctions() {}
void Run_Score::Create() {}
