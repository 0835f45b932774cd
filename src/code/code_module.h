#pragma once
#include "core/module_record.h"
// The interpreter subsystem's record: constants, the function table, code entries, scripts and the error state.
extern ModuleRecord const g_CodeModule;
