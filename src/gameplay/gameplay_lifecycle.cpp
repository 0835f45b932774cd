#include "gameplay/gameplay_lifecycle.h"

void INITIALIZE_Path() {}
void INITIALIZE_Score() {}
void FINALIZE_Score() {}
void FINALIZE_Motion_Grid() {}
void FINALIZE_Timeline_Main() {}
void HighScore_InitLoad() {}
void InitActionFunctions() {}
void Run_Score::Create() {}
