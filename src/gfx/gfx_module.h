#pragma once
#include "core/module_record.h"
// The renderer's record.
extern ModuleRecord const g_GfxModule;
