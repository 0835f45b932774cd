#include "runner/event_perform.h"

// Object types have no event tables yet, so no event has code to run.
void Perform_Event(CInstance*, CInstance*, int, int) {}
