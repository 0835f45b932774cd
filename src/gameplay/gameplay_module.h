#pragma once
#include "core/module_record.h"
// The motion, paths, time lines, grids and scores subsystem's record.
extern ModuleRecord const g_GameplayModule;
