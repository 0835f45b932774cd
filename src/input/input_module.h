#pragma once
#include "core/module_record.h"
// The input subsystem's record.
extern ModuleRecord const g_InputModule;
