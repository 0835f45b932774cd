#include "runner/runner_lifecycle.h"

void INITIALIZE_Main() {}
void FINALIZE_Run_Main() {}
void FINALIZE_Object_Lists() {}
void FINALIZE_Object_Class() {}
void FINALIZE_Event_Action() {}
void FINALIZE_All() {}
