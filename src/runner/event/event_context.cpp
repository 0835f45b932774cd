/*
 * Storage of the current-event globals, all 0 until event dispatch first sets them.
 */
#include "runner/event/event_context.h"

int32_t Current_Event_Type = 0;
int32_t Current_Event_Number = 0;
int32_t Current_Object = 0;
int32_t Current_Action_Index = 0;

