#pragma once
#include "core/module_record.h"
// The runner's own record: the run state, objects, instances, events, the game file and its header, the hooks
// the runner hands to lower floors, and the chunks only the runner can read.
extern ModuleRecord const g_RunnerModule;
