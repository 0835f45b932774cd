#pragma once
#include "core/module_record.h"
// The data structures, buffers and files subsystem's record.
extern ModuleRecord const g_DataModule;
