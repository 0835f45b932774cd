#pragma once
#include "core/module_record.h"
// The particle subsystem's record.
extern ModuleRecord const g_ParticleModule;
