#pragma once
#include "core/module_record.h"
// The skeleton animation subsystem's record.
extern ModuleRecord const g_SkeletonModule;
