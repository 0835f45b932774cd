#pragma once
#include "core/module_record.h"
// The drawing, cameras and 3D subsystem's record.
extern ModuleRecord const g_DrawModule;
