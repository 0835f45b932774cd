#include "runner/runner_lifecycle.h"

void INITIALIZE_Main() {}
void FINALIZE_Run_Main() {}
void FINALIZE_All() {}
