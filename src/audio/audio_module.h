#pragma once
#include "core/module_record.h"
// The sound subsystem's record.
extern ModuleRecord const g_AudioModule;
