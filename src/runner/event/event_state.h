#pragma once
// The asynchronous and generic event data of the event being performed (the event itself is in
// runner/event/event_context.h).
#include <cstdint>

extern int32_t g_HTTP_AsyncLoad;      // ds_map of the asynchronous event being performed, -1 outside one
extern int32_t g_Generic_EventData;   // ds_map of the generic event being performed, -1 outside one
