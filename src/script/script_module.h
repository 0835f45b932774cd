#pragma once
#include "core/module_record.h"
// The object model's record: the script objects and their collector.
extern ModuleRecord const g_ScriptModule;
