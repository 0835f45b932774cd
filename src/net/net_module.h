#pragma once
#include "core/module_record.h"
// The networking, debugger and profiler subsystem's record.
extern ModuleRecord const g_NetModule;
