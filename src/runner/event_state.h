#pragma once
// The event being performed, as event dispatch records it.
#include <cstdint>

extern int32_t Current_Event_Type;    // 100000 for a time-line step, -1 while a shader compiles, -2 room code
extern int32_t Current_Event_Number;
extern int32_t Current_Object;
extern int32_t Current_Action_Index;  // nothing changes it: always 0
extern int32_t g_HTTP_AsyncLoad;      // ds_map of the asynchronous event being performed, -1 outside one
extern int32_t g_Generic_EventData;   // ds_map of the generic event being performed, -1 outside one
