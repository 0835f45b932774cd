#pragma once
#include "core/module_record.h"
// The physics subsystem's record.
extern ModuleRecord const g_PhysicsModule;
