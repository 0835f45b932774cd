#pragma once
#include "core/module_record.h"
// The sprites, backgrounds, fonts, options, languages and extensions subsystem's record.
extern ModuleRecord const g_ResourceModule;
