/*
 * Storage of the asynchronous and generic event map ids, -1 outside such events.
 */
#include "runner/event/event_state.h"

int32_t g_HTTP_AsyncLoad = -1;
int32_t g_Generic_EventData = -1;
