#pragma once
#include "core/module_record.h"
// The bottom subsystem's record: the file support, the built-in variable registry and the variable names.
extern ModuleRecord const g_CoreModule;
