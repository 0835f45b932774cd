/*
 * Lifecycle hooks: the path, motion grid and time line tables are emptied, and score form creation
 * does nothing.
 */
#include "gameplay/gameplay_lifecycle.h"

#include "gameplay/mp_grid.h"
#include "gameplay/path.h"
#include "gameplay/timeline.h"

void INITIALIZE_Path() { Path_FreeAll(); }
void FINALIZE_Motion_Grid() { Motion_Grid_FreeAll(); }
void FINALIZE_Timeline_Main() { TimeLine_FreeAll(); }
void Run_Score::Create() {}
