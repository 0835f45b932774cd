#pragma once
// The queue through which native code (an extension, a platform service) asks, from any thread, for a
// script to be run; the step's asynchronous pass runs every queued call (ProcessZSLCallbacks of
// platform/platform_lifecycle.h).
//
// The queue is the module's own, guarded by the recursive lock "comszslcallbacks" (g_pZSLCallbackMutex),
// and is never visible to scripts. Each call is a run of values: the script index and the argument count as
// reals, then one value per argument. Reals, 32- and 64-bit integers and booleans go in as their numeric
// value, strings as their own copy of the text; any other kind cannot cross threads safely and goes in as
// undefined, with one line on the debug console.
#include "core/rvalue.h"

// Queues one call of script `script` with `n` arguments (none when `arguments` is null). Any thread; a
// caller on the main thread during the pass (a queued script) sees its call run in the same pass.
void ZSLCallback(int script, int n, RValue* arguments);

// The number of values queued (tests).
int ZSLCallback_QueuedValues();
// Drops every queued value (tests).
void ZSLCallback_Clear();
