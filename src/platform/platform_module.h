#pragma once
#include "core/module_record.h"
// The platform services subsystem's record.
extern ModuleRecord const g_PlatformModule;
