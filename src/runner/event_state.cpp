/*
 * Storage of the current-event globals, which start at 0, and of the asynchronous and generic map
 * ids, which start at -1.
 */
#include "runner/event_state.h"

int32_t Current_Event_Type = 0;
int32_t Current_Event_Number = 0;
int32_t Current_Object = 0;
int32_t Current_Action_Index = 0;
int32_t g_HTTP_AsyncLoad = -1;
int32_t g_Generic_EventData = -1;
